/*
 * Reads a whole field as a signed decimal. Blanks and tabs are skipped at both ends, one sign is
 * taken, and every remaining character must be an ASCII digit, so a lone sign or blank text gives
 * nullopt.
 */
#include "dialogs/decimal_text.h"

namespace hushwrite {

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

}  // namespace

std::optional<long long> ParseDecimalText(const QString& text)
{
    qsizetype pos = 0;
    qsizetype end = text.size();
    while (pos < end && IsBlank(text[pos]))
        ++pos;
    while (end > pos && IsBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (pos < end && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == end)
        return std::nullopt;

    long long value = 0;
    for (; pos < end; ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Digits past the limit are still checked but no longer added, so the value stays below
        // 2^44. For example, "99999999999999" comes back as 2^40.
        if (value < kDecimalTextLimit)
            value = value * 10 + (c - u'0');
    }
    if (value > kDecimalTextLimit)
        value = kDecimalTextLimit;
    return negative ? -value : value;
}

}  // namespace hushwrite
