#pragma once

#include "platform/pane/PaneInput.h"
#include "platform/text/AnsiString.h"

#include <QString>

// The one place where the program's 8-bit text meets the screen's Unicode.
// Each byte becomes one UTF-16 unit and each UTF-16 unit one byte (a
// character the code page lacks becomes '?', each half of a surrogate pair
// too), so a text keeps its length both ways. The start-number field's key
// filter and the panes' reading of their text count on it: they take the
// byte at the same index as the screen's unit.
QString ToScreen(const AnsiString &text);
QString ToScreen(std::string_view bytes);
// The same, added to the end of `text`.
void AppendToScreen(QString &text, std::string_view bytes);
AnsiString FromScreen(const QString &text);

// What the user types, pastes or drops, as bytes: a character the code
// page lacks becomes one '?' (a surrogate pair is one character), and the
// line and paragraph separators become line feeds. The pane then makes
// every line break CR LF and stops at a NUL, as for any text it takes.
std::string TypedBytes(const QString &text);

// The same, written through the pane's input rule straight into its room
// (PaneInputWriter) in one pass, with no copy of the text on the way.
void WriteTyped(std::u16string_view text, PaneInputWriter &out);

// A pane's bytes as the clipboard hands them to other programs, each line
// break one LF (its CR left out): as UTF-8, at most three bytes a byte,
// and as UTF-16. Each writes at `out`, with room up to `end`, and gives
// back where it ended.
char *WriteShownUtf8(std::string_view bytes, char *out, const char *end);
char16_t *WriteShown(std::string_view bytes, char16_t *out, const char16_t *end);
