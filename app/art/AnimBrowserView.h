#pragma once

#include <QScrollArea>

#include <memory>

namespace zovaz {

class AnimBrowser;
class Clock;

// The animation browser window's content ("Animasyonlar ve Eşyalar"): the
// browser's page in a vertical scroll area. The cat strips play at 8 frames a
// second while the window is shown; only their part of the page is repainted.
class AnimBrowserView final : public QScrollArea {
    Q_OBJECT
public:
    explicit AnimBrowserView(const Clock& clock, QWidget* parent = nullptr);
    ~AnimBrowserView() override;

    static constexpr int minimumWidth = 520;
    static constexpr int minimumHeight = 560;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Page;
    Page* page_;
    int timer_ = 0;
    void timerEvent(QTimerEvent* event) override;
};

} // namespace zovaz
