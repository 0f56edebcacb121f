#include "dialogs/single_line_field.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace hushwrite {

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Sees every change of the field's text before it is shown. What a change
// put in is the part between what the text keeps of the previous one at its
// start and at its end; that part loses everything from its first line break.
class FirstLineOfInsertions : public QValidator {
public:
    explicit FirstLineOfInsertions(QLineEdit* field) : QValidator(field), m_previous(field->text()) {}

    State validate(QString& input, int& pos) const override
    {
        const qsizetype shared = std::min(input.size(), m_previous.size());
        qsizetype begin = 0;
        while (begin < shared && input[begin] == m_previous[begin])
            ++begin;
        qsizetype end = input.size();
        qsizetype previousEnd = m_previous.size();
        while (end > begin && previousEnd > begin && input[end - 1] == m_previous[previousEnd - 1]) {
            --end;
            --previousEnd;
        }
        const auto inserted = input.cbegin() + begin;
        const auto lineBreak = std::find_if(inserted, input.cbegin() + end, IsLineBreak);
        if (lineBreak != input.cbegin() + end) {
            const qsizetype at = lineBreak - input.cbegin();
            input.remove(at, end - at);
            pos = static_cast<int>(at);
        }
        m_previous = input;
        return Acceptable;
    }

private:
    // The text as last let through; validate() is const by its interface.
    mutable QString m_previous;
};

}  // namespace

void MakeSingleLineField(QLineEdit* field, const QString& text)
{
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setText(text);
    field->setValidator(new FirstLineOfInsertions(field));
}

}  // namespace hushwrite
