#pragma once

#include <QWidget>

class QGridLayout;

namespace zovaz {

class Extras;
class PixelButtonWidget;

// The days of each month, February always 29.
int birthMonthDays(int month);
// Turkish base names of the months, January first.
const QStringList& birthMonthNames();

// The cat's birthday row: the month button, the day button and the clear button,
// with the month or day grid unfolding below them.
class BirthdaySetting : public QWidget {
    Q_OBJECT
public:
    BirthdaySetting(Extras& extras, qreal width, QWidget* parent = nullptr);
    // 0: nothing open, 1: the month grid, 2: the day grid.
    int pick() const { return pick_; }
    void setPick(int pick);

private:
    void rebuild();

    Extras& ex_;
    qreal width_;
    int pick_ = 0;
    QWidget* content_ = nullptr;
};

} // namespace zovaz
