// SPDX-License-Identifier: GPL-3.0-or-later

// The playlist scan on its own, without windows: any bytes as the playlist,
// scanned with a start number, a bar step, a leading line break or not, and
// a list that may fill up. What it appends, the characters it stages and
// the bar's steps must be exactly what a plain model of the scan gives.
// Then, from a count of reads left over by an earlier conversion, the scan
// must show and leave just what the scan read a character at a time does.
#include "CharacterScan.h"
#include "PlaylistScan.h"
#include "PlaylistStream.h"
#include "RecordingSink.h"
#include "ScanModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "FAULT: %s\n", what);
    std::abort();
}

// The playlist file, rewritten for every input through one descriptor and
// in memory where the machine has a tmpfs: the file costs more than the scan.
class PlaylistFile {
  public:
    PlaylistFile() {
        char folder[] = "/dev/shm/korvatin-fuzz-XXXXXX";
        char fallback[] = "/tmp/korvatin-fuzz-XXXXXX";
        const char *made = ::mkdtemp(folder);
        if (!made)
            made = ::mkdtemp(fallback);
        if (!made)
            Fault("no temporary folder");
        folder_ = made;
        path_ = folder_ + "/list.m3u";
        file_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file_ < 0)
            Fault("cannot make the playlist file");
    }
    ~PlaylistFile() {
        ::close(file_);
        std::filesystem::remove_all(folder_);
    }
    PlaylistFile(const PlaylistFile &) = delete;
    PlaylistFile &operator=(const PlaylistFile &) = delete;

    const std::string &Write(const std::uint8_t *data, size_t size) {
        if (::ftruncate(file_, 0) != 0 ||
            ::pwrite(file_, data, size, 0) != static_cast<ssize_t>(size))
            Fault("cannot write the playlist file");
        return path_;
    }

  private:
    std::string folder_;
    std::string path_;
    int file_ = -1;
};

// The settings follow from the input's length, so an input stays a
// playlist: start numbers near the ends of the range as well as the usual
// ones, bar steps from none to a rare one, and now and then a list that
// fills up after a few pieces.
constexpr std::int32_t kStarts[] = {1, 0, -3, 2147483646, -2147483647 - 1, 42};
constexpr int kSteps[] = {0, 1, 2, 3, 7, 50};
constexpr int kTicksLeft[] = {0, 1, 6, 49, -1, 2147483647};

// The number of the line `line` lines on from `start`, with 32-bit wrap-around.
std::int32_t Numbered(std::int32_t start, size_t line) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                     static_cast<std::uint32_t>(line));
}

std::vector<std::string> ModelAppends(const fuzz::ModelScan &model, std::int32_t start,
                                      bool lineBreakFirst) {
    std::vector<std::string> pieces;
    if (lineBreakFirst && !model.names.empty())
        pieces.push_back("\n");
    for (size_t line = 0; line < model.names.size(); ++line)
        pieces.insert(pieces.end(),
                      {std::to_string(Numbered(start, line)), ". ", model.names[line], "\n"});
    return pieces;
}

void Print(const char *label, const std::vector<std::string> &pieces) {
    std::fprintf(stderr, "  %s (%zu pieces):", label, pieces.size());
    for (const std::string &piece : pieces) {
        std::fprintf(stderr, " \"");
        for (unsigned char ch : piece.substr(0, 200))
            std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
        std::fprintf(stderr, "\"");
    }
    std::fprintf(stderr, "\n");
}

void Expect(const char *what, const std::vector<std::string> &wanted,
            const std::vector<std::string> &seen) {
    if (seen == wanted)
        return;
    std::fprintf(stderr, "FAULT: %s differ from the model\n", what);
    Print("seen  ", seen);
    Print("wanted", wanted);
    std::abort();
}

struct Scanned {
    RecordingSink sink;
    ScanValues values;
    bool full = false;
};

template <class Scanner>
Scanned ScanFrom(PlaylistStream &playlist, const std::string &path, int step, int ticksLeft,
                 size_t capacity) {
    Scanned scanned;
    scanned.sink.capacity = capacity;
    scanned.values.NextNumber = 1;
    scanned.values.TickCounter = ticksLeft;
    playlist.Open(AnsiString(path));
    try {
        Scanner(playlist, scanned.sink, scanned.values, step).Run(false);
    } catch (const std::length_error &) {
        scanned.full = true;
    }
    playlist.Close();
    return scanned;
}

void ExpectSameAsCharacterScan(PlaylistStream &playlist, const std::string &path, int step,
                               int ticksLeft, size_t capacity) {
    const Scanned fast = ScanFrom<PlaylistScan>(playlist, path, step, ticksLeft, capacity);
    const Scanned plain = ScanFrom<CharacterScan>(playlist, path, step, ticksLeft, capacity);
    if (fast.full != plain.full)
        Fault("the list filled up at another time than a character at a time");
    Expect("the pieces read a block at a time and a character at a time", plain.sink.appends,
           fast.sink.appends);
    Expect("the staged characters read a block at a time and a character at a time",
           {plain.sink.staged}, {fast.sink.staged});
    if (fast.sink.emptied != plain.sink.emptied || fast.sink.advances != plain.sink.advances)
        Fault("the field or the bar differ from a character at a time");
    if (fast.values.TickCounter != plain.values.TickCounter ||
        fast.values.NextNumber != plain.values.NextNumber ||
        !(fast.values.CurrentName == plain.values.CurrentName) ||
        fast.values.CurrentChar != plain.values.CurrentChar)
        Fault("the values left differ from a character at a time");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    static PlaylistFile file;
    const std::string &path = file.Write(data, size);
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::int32_t start = kStarts[size % std::size(kStarts)];
    const int step = kSteps[size / std::size(kStarts) % std::size(kSteps)];
    const bool lineBreakFirst = size / 36 % 2 == 1;

    RecordingSink sink;
    if (size % 5 == 0)
        sink.capacity = size / 5 % 16;
    ScanValues values;
    values.NextNumber = start;
    // One stream for every input, as a new one's buffer would cost more
    // than the scan.
    static PlaylistStream playlist;
    playlist.Open(AnsiString(path));
    if (!playlist.IsOpen())
        Fault("the playlist did not open");
    bool full = false;
    try {
        PlaylistScan(playlist, sink, values, step).Run(lineBreakFirst);
    } catch (const std::length_error &) {
        full = true;
    }
    playlist.Close();

    const int ticksLeft = kTicksLeft[size / 7 % std::size(kTicksLeft)];
    ExpectSameAsCharacterScan(playlist, path, step, ticksLeft,
                              size % 3 == 0 ? size / 3 % 16 : SIZE_MAX);

    const fuzz::ModelScan model = fuzz::ScanByModel(bytes);
    const std::vector<std::string> wanted = ModelAppends(model, start, lineBreakFirst);
    if (full != (wanted.size() > sink.capacity))
        Fault(full ? "the list filled up early" : "the scan went past a full list");
    if (full) {
        // Stopped at the piece that did not fit, with nothing read after
        // the name whose line it belongs to.
        Expect("the pieces before a full list",
               std::vector<std::string>(wanted.begin(),
                                        wanted.begin() + static_cast<long>(sink.capacity)),
               sink.appends);
        const size_t lineBreak = lineBreakFirst ? 1 : 0;
        const size_t line = (sink.capacity - std::min(sink.capacity, lineBreak)) / 4;
        Expect("the staged characters before a full list",
               {model.staged.substr(0, model.stagedByName[line])}, {sink.staged});
        if (values.NextNumber != Numbered(start, line))
            Fault("the next number after a full list is wrong");
        return 0;
    }
    Expect("the pieces", wanted, sink.appends);
    Expect("the staged characters", {model.staged}, {sink.staged});
    if (sink.emptied != model.names.size())
        Fault("the field was not emptied once a line");
    const std::uint64_t counted = model.countedReads;
    if (sink.advances != (step > 0 ? counted / static_cast<unsigned>(step) : 0))
        Fault("the bar moved a wrong number of times");
    if (static_cast<std::uint64_t>(values.TickCounter) !=
        (step > 0 ? counted % static_cast<unsigned>(step) : counted))
        Fault("the read count left over is wrong");
    if (values.NextNumber != Numbered(start, model.names.size()))
        Fault("the next number is wrong");
    return 0;
}
