// A one-line text field that holds one line however text comes in: what is
// pasted, dropped or committed by an input method goes in up to its first
// line break. The field takes text of any length.
#pragma once

#include <QString>

class QLineEdit;

namespace hushwrite {

// Gives `field` that behaviour and `text` as its content. The content is
// taken as it is, line breaks included, so that a stored value shows as it
// was stored; only text put in afterwards is cut at a line break.
void MakeSingleLineField(QLineEdit* field, const QString& text);

}  // namespace hushwrite
