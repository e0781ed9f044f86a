/*
 * Recodes a name through a char8_t string, whose bytes are then copied unchanged into a plain one.
 */
#include "FileNames.h"

#include "Cp1250.h"

std::string NativeFileName(const AnsiString &fileName) {
    const std::u8string utf8 = cp1250::ToUtf8(fileName.View());
    return std::string(utf8.begin(), utf8.end());
}
