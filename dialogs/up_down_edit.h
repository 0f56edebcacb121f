// A free text field for a number with an up-down control beside it: the
// arrow buttons and the Up/Down keys step the number within a range.
#pragma once

#include <QLineEdit>
#include <QWidget>

namespace hushwrite {

class StepLineEdit : public QLineEdit {
    Q_OBJECT
public:
    StepLineEdit(int minimum, int maximum, QWidget* parent);

    // Adds `delta` to the number in the field and keeps it within the range.
    // A number outside the range goes to the nearer bound, and a text that is
    // not a number to the lower bound, whichever the direction; the field
    // shows the result with its text selected.
    void Step(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_minimum;
    int m_maximum;
};

// The two small arrow buttons of the up-down control; not tab stops, as the
// field beside them already takes the keys. The buttons are named
// "<name>Up" and "<name>Down" after the control's own object name.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(const QString& objectName, StepLineEdit* buddy, QWidget* parent);
};

}  // namespace hushwrite
