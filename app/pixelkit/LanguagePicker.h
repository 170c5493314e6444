#pragma once

#include "app/pixelkit/LanguagePickerView.h"

#include <QWidget>

namespace zovaz {

class Profile;

// The control with which the user chooses the language of every text: a header with
// the current choice and, while open, a grid of the seven languages. It follows the
// profile's changes; choosing stores the language in the profile and closes the grid.
class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePicker(Profile& profile, bool open = false, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    // Stores `lang` in the profile (also when it is the current choice) and closes.
    void choose(L10n::Lang lang);
    LanguagePickerView view() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Profile& profile_;
    bool open_;
    std::optional<LanguagePickerView::Hit> pressed_;
};

} // namespace zovaz
