/*
 * Implements a stepping number field and the column of two arrow buttons beside it. Both the
 * Up/Down keys and each button's clicked signal end in StepLineEdit::Step, which reads the field,
 * moves or clamps the value, and rewrites the text.
 */
#include "dialogs/up_down_edit.h"

#include "dialogs/decimal_text.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace hushwrite {

StepLineEdit::StepLineEdit(int minimum, int maximum, QWidget* parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum)
{
}

void StepLineEdit::Step(int delta)
{
    const std::optional<long long> value = ParseDecimalText(text());
    // Text that ParseDecimalText cannot read falls back to m_minimum.
    long long next = m_minimum;
    // A value outside the range is only pulled back to its bound on this step, without the delta.
    // For example, with range 1..10 and text 15, +1 gives 10.
    if (value) {
        if (*value < m_minimum)
            next = m_minimum;
        else if (*value > m_maximum)
            next = m_maximum;
        else
            next = std::clamp<long long>(*value + delta, m_minimum, m_maximum);
    }
    setText(QString::number(next));
    // Selecting the text lets the next typed digits replace the stepped number.
    selectAll();
}

void StepLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Only plain or keypad arrows step. With Shift or Ctrl held, the keys go to QLineEdit's own
    // handling.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Up) {
            Step(1);
            return;
        }
        if (event->key() == Qt::Key_Down) {
            Step(-1);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

UpDownControl::UpDownControl(const QString& objectName, StepLineEdit* buddy, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto addButton = [&](Qt::ArrowType arrow, const QString& suffix, int delta) {
        auto* button = new QToolButton(this);
        button->setObjectName(objectName + suffix);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        // Holding the button down repeats clicked, stepping each time.
        button->setAutoRepeat(true);
        // Two buttons together as high as the field.
        const int height = std::max(buddy->sizeHint().height() / 2, 8);
        // For example, a field hint of 22 gives height 11 and a button of 16 by 11. The floor
        // keeps buttons at least 8 high.
        button->setFixedSize(height * 3 / 2, height);
        // With buddy as the context object, the connection ends when the field is destroyed.
        connect(button, &QToolButton::clicked, buddy, [buddy, delta] { buddy->Step(delta); });
        return button;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(addButton(Qt::UpArrow, QStringLiteral("Up"), 1));
    layout->addWidget(addButton(Qt::DownArrow, QStringLiteral("Down"), -1));
}

}  // namespace hushwrite
