/*
 * Tells whether the desktop asks for dark or light from two keys of one GSettings schema. The
 * instance call opens the settings once, reads both keys as strings and hands them to the static
 * rule, which needs no GSettings. A missing schema, a missing key or a value of another type ends
 * as no answer instead of an abort.
 */
#include "platform/linux/DesktopColorScheme.h"

#include <gio/gio.h>

namespace zovaz {

namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";

QString stringSetting(GSettings* settings, const char* key) {
    if (!settings)
        return {};
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    // Reading a key that the schema lacks aborts the process, so the key is looked up first.
    const bool has = schema && g_settings_schema_has_key(schema, key);
    if (schema)
        g_settings_schema_unref(schema);
    if (!has)
        return {};
    GVariant* v = g_settings_get_value(settings, key);
    QString out;
    if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_STRING))
        out = QString::fromUtf8(g_variant_get_string(v, nullptr));
    if (v)
        g_variant_unref(v);
    return out;
}

} // namespace

DesktopColorScheme::DesktopColorScheme() = default;

GSettings* DesktopColorScheme::settings() const {
    if (opened_)
        return settings_;
    // Set before the lookup, so that a desktop without the schema is searched only once.
    opened_ = true;
    // Only an installed schema is opened: g_settings_new aborts on a missing one.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, interfaceSchema, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    // A schema without a path is relocatable and cannot be opened unless a path is given.
    if (g_settings_schema_get_path(schema))
        settings_ = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return settings_;
}

DesktopColorScheme::~DesktopColorScheme() {
    if (settings_)
        g_object_unref(settings_);
}

std::optional<bool> DesktopColorScheme::prefersDark() const {
    GSettings* s = settings();
    if (!s)
        return std::nullopt;
    return prefersDark(stringSetting(s, "color-scheme"), stringSetting(s, "gtk-theme"));
}

std::optional<bool> DesktopColorScheme::prefersDark(const QString& colorScheme, const QString& gtkTheme) {
    if (colorScheme == QLatin1String("prefer-dark"))
        return true;
    if (colorScheme == QLatin1String("prefer-light"))
        return false;
    // An unset or "default" scheme gets here too: "Adwaita-dark" and "Adwaita:dark" give true,
    // plain "Adwaita" gives none.
    if (gtkTheme.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive) || gtkTheme.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive))
        return true;
    return std::nullopt;
}

} // namespace zovaz
