#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace zovaz {

// The pointer toy in use. Stored as its text.
enum class ToyMode { none, wand, laser };

QString toyModeText(ToyMode mode);
// Exactly "none", "wand" or "laser"; any other text (another case included)
// gives no value.
std::optional<ToyMode> toyModeFromText(const QString& text);

// The needs as whole numbers and the shell's flags and texts, mirrored for the
// menu and the home window. One instance, owned by the cat model. Every setter
// emits changed() when it stores a different value.
class MenuStats : public QObject {
    Q_OBJECT
public:
    explicit MenuStats(QObject* parent = nullptr);

    int hunger() const { return hunger_; }
    int hygiene() const { return hygiene_; }
    int energy() const { return energy_; }
    int happiness() const { return happiness_; }
    bool dockTracked() const { return dockTracked_; }
    bool dockHorizontal() const { return dockHorizontal_; }
    bool focus() const { return focus_; }
    bool carrier() const { return carrier_; }
    bool editing() const { return editing_; }
    bool dockEdit() const { return dockEdit_; }
    QString lastQuit() const { return lastQuit_; }
    QString panelInfo() const { return panelInfo_; }
    QString roleInfo() const { return roleInfo_; }
    bool autoScale() const { return autoScale_; }
    ToyMode toy() const { return toy_; }

    void setHunger(int v) { assign(hunger_, v); }
    void setHygiene(int v) { assign(hygiene_, v); }
    void setEnergy(int v) { assign(energy_, v); }
    void setHappiness(int v) { assign(happiness_, v); }
    void setDockTracked(bool v) { assign(dockTracked_, v); }
    void setDockHorizontal(bool v) { assign(dockHorizontal_, v); }
    void setFocus(bool v) { assign(focus_, v); }
    void setCarrier(bool v) { assign(carrier_, v); }
    void setEditing(bool v) { assign(editing_, v); }
    void setDockEdit(bool v) { assign(dockEdit_, v); }
    void setLastQuit(const QString& v) { assign(lastQuit_, v); }
    void setPanelInfo(const QString& v) { assign(panelInfo_, v); }
    void setRoleInfo(const QString& v) { assign(roleInfo_, v); }
    void setAutoScale(bool v) { assign(autoScale_, v); }
    void setToy(ToyMode v) { assign(toy_, v); }

Q_SIGNALS:
    void changed();

private:
    static QString notYet() { return QStringLiteral("henüz yok"); }
    template <typename T, typename U>
    void assign(T& field, const U& value) {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    int hunger_ = 0;
    int hygiene_ = 0;
    int energy_ = 0;
    int happiness_ = 0;
    bool dockTracked_ = false;
    bool dockHorizontal_ = true;
    bool focus_ = false;
    bool carrier_ = false;
    bool editing_ = false;
    bool dockEdit_ = false;
    QString lastQuit_ = notYet();
    QString panelInfo_ = notYet();
    QString roleInfo_ = notYet();
    bool autoScale_ = true;
    ToyMode toy_ = ToyMode::none;
};

// What a Dock entry is, as DockItem::kind.
namespace DockItemKind {
inline const QString application = QStringLiteral("application"); // a launcher (a desktop entry)
inline const QString trash = QStringLiteral("trash");
inline const QString docklet = QStringLiteral("docklet");   // Plank's other docklets (clock, ...)
inline const QString folder = QStringLiteral("folder");
inline const QString document = QStringLiteral("document");
} // namespace DockItemKind

// One Dock entry as read from the Dock. Window-list coordinates: x grows
// right, minYTop is measured downward from the top of the first screen.
struct DockItem {
    QString title;   // empty when the Dock gives none
    QString kind;    // one of DockItemKind; empty when unknown
    double minX = 0;
    double maxX = 0; // minX + width
    double minYTop = 0;
    double height = 0;
    QUrl url;        // the application's file URL; empty when none
    QString badge;   // empty when none

    bool operator==(const DockItem&) const = default;
};

// An application icon of the Dock as the cat sees it; identified by its title.
struct DockIcon {
    QString id;    // always equal to title
    QString title;
    QUrl url;      // empty when none
    double x = 0;  // centre, cat coordinates
    QRectF rect;   // relative to the bottom-left corner of the cat's screen, unscaled, y up

    static DockIcon make(const QString& title, const QUrl& url, double x, const QRectF& rect) {
        return DockIcon{title, title, url, x, rect};
    }
    bool operator==(const DockIcon&) const = default;
};

// One notification banner the cat can stand on, in cat coordinates.
struct PanelPerch {
    double minX = 0; // from the left edge of the cat's screen
    double maxX = 0;
    double topH = 0; // height of the top edge above the top of the Dock

    bool operator==(const PanelPerch&) const = default;
};

} // namespace zovaz
