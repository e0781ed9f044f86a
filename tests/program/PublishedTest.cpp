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
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The words of a layout's line, with ':' and '=' as words of their own.
std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        const bool endsWithColon = word.size() > 1 && word.back() == ':';
        if (endsWithColon)
            word.pop_back();
        words.push_back(word);
        if (endsWithColon)
            words.push_back(":");
    }
    return words;
}

std::set<std::string> NamesTheLayoutBinds(const std::string &file) {
    std::ifstream layout(std::string(KORVATIN_LAYOUTS) + "/" + file);
    EXPECT_TRUE(layout) << file;
    std::set<std::string> names;
    bool first = true;
    for (std::string line; std::getline(layout, line);) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3 && words[0] == "object" && words[2] == ":") {
            if (!first)
                names.insert(words[1]);
            first = false;
        } else if (words.size() == 3 && words[0].starts_with("On") && words[1] == "=") {
            names.insert(words[2]);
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
