// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the windows' stored layouts while the program is built, as a layout
// compiler would: every class, property, field and handler a layout names
// must resolve against its window class and that class's published list,
// or the build stops at a message in the compiler's shape:
//
//   program/List.form:27: error: TForm1 has no handler Buton1Click
//
// Usage: check_layouts [--as NAME] LAYOUT...
// --as gives the name to report the next layout under, for one read from a
// copy made in the build (the about window's, with its pictures put in,
// which keeps the source's line numbers). The window class comes from the
// layout's first line. No window is made, so no display is needed.
#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"
#include "platform/layouts/FormReader.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Report(const std::string &layout, const EReadError &fault) {
    if (fault.Line > 0)
        std::cerr << layout << ':' << fault.Line << ": error: " << fault.Fault << '\n';
    else
        std::cerr << layout << ": error: " << fault.Message.Bytes() << '\n';
}

// The number of faults in one layout.
int Check(const std::string &path, const std::string &shown,
          const std::vector<const PublishedClass *> &windows) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << shown << ": error: cannot be read\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    try {
        const FormObject layout = ParseForm(text, shown);
        for (const PublishedClass *window : windows) {
            if (window->ClassName() != layout.className)
                continue;
            const std::vector<EReadError> faults = CheckForm(*window, layout, shown);
            for (const EReadError &fault : faults)
                Report(shown, fault);
            return static_cast<int>(faults.size());
        }
        std::cerr << shown << ':' << layout.line << ": error: no window class " << layout.className
                  << '\n';
        return 1;
    } catch (const EReadError &fault) {
        Report(shown, fault);
        return 1;
    }
}

} // namespace

int main(int argc, char **argv) {
    std::vector<const PublishedClass *> windows;
    try {
        windows = {&TForm1::Published(), &TForm2::Published(), &TForm3::Published()};
    } catch (const std::exception &error) {
        std::cerr << "check_layouts: error: " << error.what() << '\n';
        return 1;
    }
    int faults = 0;
    int layouts = 0;
    std::string shown;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--as" && i + 1 < argc) {
            shown = argv[++i];
            continue;
        }
        faults += Check(argument, shown.empty() ? argument : shown, windows);
        shown.clear();
        ++layouts;
    }
    if (layouts == 0) {
        std::cerr << "usage: check_layouts [--as NAME] LAYOUT...\n";
        return 2;
    }
    return faults == 0 ? 0 : 1;
}
