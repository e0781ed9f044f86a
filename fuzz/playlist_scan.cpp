// SPDX-License-Identifier: GPL-3.0-or-later

// The playlist scan through the real windows: any bytes as the playlist,
// Load, then Convert with a start number; the list pane must hold exactly
// what a plain model of the scan gives, and the program must say it is done.
// (playlist_scan_unit runs the scan alone, many times faster.)
#include "List.h"
#include "O_Programie.h"
#include "Offscreen.h"
#include "Pytanko.h"
#include "ScanModel.h"
#include "platform/DialogHost.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Answers the open dialog with the playlist and remembers every message.
class Host : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &text, const AnsiString &, MessageIcon) override {
        messages.push_back(text.Bytes());
    }
    bool ChooseFile(FileDialogRequest &request) override {
        request.FileName = AnsiString(path);
        return true;
    }
    std::string path;
    std::vector<std::string> messages;
};

Host &Windows() {
    static Host *host = [] {
        TApplication &application = fuzz::OffscreenApplication();
        auto *made = new Host;
        char folder[] = "/tmp/korvatin-fuzz-XXXXXX";
        if (!::mkdtemp(folder))
            fuzz::Fault("no temporary folder");
        made->path = std::string(folder) + "/list.m3u";
        static std::string madeFolder = folder;
        std::atexit([] { std::filesystem::remove_all(madeFolder); });
        application.SetDialogs(made);
        application.CreateForm(Form1);
        application.CreateForm(Form2);
        application.CreateForm(Form3);
        return made;
    }();
    return *host;
}

void Report(const char *what, const std::string &seen, const std::string &wanted) {
    std::fprintf(stderr, "%s\n  seen   (%zu bytes): ", what, seen.size());
    for (unsigned char ch : seen.substr(0, 400))
        std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
    std::fprintf(stderr, "\n  wanted (%zu bytes): ", wanted.size());
    for (unsigned char ch : wanted.substr(0, 400))
        std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
    std::fprintf(stderr, "\n");
    fuzz::Fault(what);
}

// Start numbers near the ends of the range as well as the usual ones; which
// one an input gets follows from its length, so an input stays a playlist.
constexpr std::int32_t kStarts[] = {1, 0, -3, 2147483646, -2147483647 - 1, 42};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    Host &host = Windows();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::ofstream(host.path, std::ios::binary | std::ios::trunc) << bytes;
    const std::int32_t start = kStarts[size % std::size(kStarts)];

    host.messages.clear();
    Form1->Memo2->Lines->Text = "left from before";
    Form1->Button1->Click();
    if (!host.messages.empty())
        Report("Load said something", host.messages.front(), "");
    Form1->Button2->Click();
    Form3->RadioButton1->Checked = true;
    Form3->CSpinEdit1->Value = start;
    Form3->Button1->Click();

    const std::string wanted = fuzz::ModelList(bytes, start);
    const std::string seen = Form1->Memo2->Lines->Text().Bytes();
    if (host.messages.size() != 1 ||
        host.messages[0] != AnsiString(u8">> Skończyłem swoją robotę <<").Bytes())
        Report("no end message, or more", host.messages.empty() ? "" : host.messages[0],
               "end message");
    if (seen != wanted)
        Report("the list differs from the model", seen, wanted);
    if (Form3->Visible)
        fuzz::Fault("the options window stayed open");
    QCoreApplication::processEvents(); // the pane takes in what was appended
    return 0;
}
