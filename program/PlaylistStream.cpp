#include "PlaylistStream.h"

#include "FileNames.h"

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;
} // namespace

void PlaylistStream::Open(const AnsiString &fileName) {
    atEnd_ = false;
    open_ = file_.open(NativeFileName(fileName), std::ios::in | std::ios::binary) != nullptr;
}

bool PlaylistStream::Read(char &ch) {
    if (atEnd_ || !open_)
        return false;
    for (;;) {
        const std::filebuf::int_type next = file_.sbumpc();
        if (next == std::filebuf::traits_type::eof() || next == kCtrlZ) {
            atEnd_ = true;
            return false;
        }
        if (next != kCarriageReturn) {
            ch = std::filebuf::traits_type::to_char_type(next);
            return true;
        }
    }
}

void PlaylistStream::Close() {
    file_.close();
    open_ = false;
}
