// SPDX-License-Identifier: GPL-3.0-or-later

// Each window's published names are exactly what its layout binds: every
// component that the layout makes (the form itself aside) and every
// handler it names, so that the code reaches all the layout makes and
// names nothing the layout lacks.
#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

std::set<std::string> NamesTheLayoutBinds(const std::string &file) {
    std::ifstream layout(std::string(KORVATIN_LAYOUTS) + "/" + file);
    EXPECT_TRUE(layout) << file;
    const std::regex component(R"(^\s*object\s+(\w+)\s*:)");
    const std::regex handler(R"(^\s*On\w+\s*=\s*(\w+)\s*$)");
    std::set<std::string> names;
    bool first = true;
    for (std::string line; std::getline(layout, line);) {
        std::smatch match;
        if (std::regex_search(line, match, component)) {
            if (!first)
                names.insert(match[1]);
            first = false;
        } else if (std::regex_search(line, match, handler)) {
            names.insert(match[1]);
        }
    }
    return names;
}

std::set<std::string> PublishedNames(const PublishedClass &published) {
    std::set<std::string> names;
    for (const PublishedClass::Member &member : published.Members())
        names.insert(member.name);
    return names;
}

TEST(Published, EachWindowPublishesWhatItsLayoutBinds) {
    const struct {
        const char *layout;
        const PublishedClass &published;
    } rows[] = {
        {"List.form", TForm1::Published()},
        {"O_Programie.form", TForm2::Published()},
        {"Pytanko.form", TForm3::Published()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.layout);
        const std::set<std::string> bound = NamesTheLayoutBinds(row.layout);
        EXPECT_GT(bound.size(), 2u);
        EXPECT_EQ(PublishedNames(row.published), bound);
    }
}

} // namespace
