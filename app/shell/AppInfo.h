#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace zovaz {

// The application's information: version strings, bundle name and the update
// key, compiled into the program as a resource (":/zovaz/AppInfo.json").
namespace AppInfo {

inline constexpr const char* shortVersionKey = "ZovazShortVersion";
inline constexpr const char* buildVersionKey = "ZovazBuildVersion";
inline constexpr const char* displayNameKey = "ZovazDisplayName";
// The public key that signed updates are checked against.
inline constexpr const char* updateKey = "ZovazUpdatePublicKey";

// The information compiled into this program; empty when the resource is missing or unreadable.
const QJsonObject& main();
// Reads an information file; empty when it is missing or not a JSON object.
QJsonObject load(const QString& path);
QString text(const QJsonObject& info, const char* key);

} // namespace AppInfo
} // namespace zovaz
