// SPDX-License-Identifier: GPL-3.0-or-later

// The names of a save's own files: each says what it is and whose it is,
// fits a file system's 255 bytes, and two files never share one.
#include "platform/files/SaveNames.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// 200 + 60 + 4 = 264 bytes, already over the limit of 255 before an ending is added.
const std::string kLong = std::string(200, 'a') + std::string(60, 'z') + ".txt";

TEST(SaveNames, SayWhatTheFileIsAndWhoseItIs) {
    // The first copy has no number, and later tries add theirs. In a path the slash becomes %2F
    // and the percent sign itself %25, so "100%/" turns into "100%25%2F" and a percent sign in the
    // name cannot be taken for an escape.
    const struct {
        const char *what;
        std::string name;
        std::string expected;
    } rows[] = {
        {"the copy", CopyName("lista.txt", 1), "lista.txt.korvatin-backup"},
        {"the copy, second try", CopyName("lista.txt", 2), "lista.txt.korvatin-backup-2"},
        {"the copy, eleventh try", CopyName("lista.txt", 11), "lista.txt.korvatin-backup-11"},
        {"a path in the state folder", NameInStateFolder("/home/ola/100%/lista.txt"),
         "%2Fhome%2Fola%2F100%25%2Flista.txt"},
        {"the unfinished new content",
         UnfinishedName("lista.txt", Unfinished::NewContent, "Ab3dE9"),
         "lista.txt.korvatin-unfinished-Ab3dE9.tmp"},
        {"the unfinished copy", UnfinishedName("lista.txt", Unfinished::Copy, "Ab3dE9"),
         "lista.txt.korvatin-backup-unfinished-Ab3dE9.tmp"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.name, row.expected) << row.what;
}

// A name too long for its ending keeps the ending whole, the end of the
// name, and a hash that tells two long names apart.
TEST(SaveNames, LongNamesFitAndStayApart) {
    // Differs from kLong in the first byte only. Shortening keeps the end of the name, so just the
    // hash can tell these two apart.
    const std::string other = "b" + kLong.substr(1);
    const struct {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing.
        std::string (*make)(const std::string &);
        const char *ending;
    } rows[] = {
        {"the copy", [](const std::string &name) { return CopyName(name, 999); },
         ".korvatin-backup-999"},
        {"the unfinished new content",
         [](const std::string &name) {
             return UnfinishedName(name, Unfinished::NewContent, "Ab3dE9");
         },
         ".korvatin-unfinished-Ab3dE9.tmp"},
        {"the unfinished copy",
         [](const std::string &name) { return UnfinishedName(name, Unfinished::Copy, "Ab3dE9"); },
         ".korvatin-backup-unfinished-Ab3dE9.tmp"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string made = row.make(kLong);
        EXPECT_LE(made.size(), 255u);
        // "zzz.txt" is the end of kLong and must stand directly before the untouched ending.
        EXPECT_TRUE(made.ends_with("zzz.txt" + std::string(row.ending))) << made;
        EXPECT_NE(made, row.make(other));
        // A name that fits exactly is kept whole.
        const std::string fits(255 - std::string(row.ending).size(), 'f');
        EXPECT_EQ(row.make(fits), fits + row.ending);
        // One byte more makes 256, so the name has to be shortened, and the result then uses the
        // full 255 bytes. For the copy, whose ending has 20 bytes, the step lies between names of
        // 235 and 236 bytes.
        EXPECT_NE(row.make(fits + "g"), fits + "g" + row.ending);
        EXPECT_EQ(row.make(fits + "g").size(), 255u);
    }
}

TEST(SaveNames, UnfinishedFilesAreKnownByTheirNames) {
    // The part before ".tmp" must be exactly six letters or digits, so five, seven or a dot among
    // them are refused. The short form without ".tmp" counts only when it is the entire name,
    // which is why a leading "x" rules it out.
    const struct {
        const char *name;
        bool unfinished;
    } rows[] = {
        {"lista.txt.korvatin-unfinished-Ab3dE9.tmp", true},
        {"lista.txt.korvatin-backup-unfinished-Zx81qP.tmp", true},
        {"%2Fhome%2Fola%2Flista.txt.korvatin-backup-unfinished-000000.tmp", true},
        {".korvatin-Ab3dE9", true}, // an earlier version's
        {"lista.txt", false},
        {"lista.txt.korvatin-backup", false},
        {"lista.txt.korvatin-backup-2", false},
        {"lista.txt.korvatin-unfinished-Ab3dE.tmp", false},
        {"lista.txt.korvatin-unfinished-Ab3dE99.tmp", false},
        {"lista.txt.korvatin-unfinished-Ab3d.9.tmp", false},
        {"lista.txt.korvatin-unfinished-Ab3dE9.txt", false},
        {"lista.txt.unfinished-Ab3dE9.tmp", false},
        {"lista.txt.korvatin-other-Ab3dE9.tmp", false},
        {".korvatin-Ab3dE", false},
        {"x.korvatin-Ab3dE9", false},
        {"unfinished-Ab3dE9.tmp", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IsUnfinishedName(row.name), row.unfinished) << row.name;
}

// The environment for one test, put back afterwards.
class Environment {
  public:
    void Set(const char *name, const char *value) {
        // The old value is copied into a string before the change, since setenv may invalidate the
        // pointer from getenv. An empty optional records that the variable was not set, which
        // differs from set but empty; a null value passed in removes the variable.
        const char *was = std::getenv(name);
        saved_.push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        // Undone from last to first, so a variable set twice ends at its original value: after a,
        // then b, then c, the saved b is put back first and a last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SaveNames, StateFolderFollowsTheBaseDirectoryRules) {
    // With both variables removed the folder must come from the user's account. The result is
    // taken before the lambda's Environment puts them back.
    const std::string account = [] {
        Environment environment;
        environment.Set("HOME", nullptr);
        environment.Set("XDG_STATE_HOME", nullptr);
        return UserStateFolder();
    }();
    // Only the ending can be checked, as the account's home differs between machines. It is fatal
    // because three rows below use this value as their expected result.
    ASSERT_TRUE(account.ends_with("/.local/state/korvatin")) << account;
    const struct {
        const char *what;
        const char *stateHome;
        const char *home;
        std::string expected;
    } rows[] = {
        {"the state home", "/var/state", "/home/ola", "/var/state/korvatin"},
        {"a relative state home is ignored", "state", "/home/ola",
         "/home/ola/.local/state/korvatin"},
        {"no state home", nullptr, "/home/ola", "/home/ola/.local/state/korvatin"},
        {"a relative home: the account's", nullptr, "ola", account},
        {"an empty home: the account's", nullptr, "", account},
        {"no home: the account's", nullptr, nullptr, account},
    };
    for (const auto &row : rows) {
        // Made anew for each row, so its destructor restores both variables before the next row
        // sets them.
        Environment environment;
        environment.Set("XDG_STATE_HOME", row.stateHome);
        environment.Set("HOME", row.home);
        EXPECT_EQ(UserStateFolder(), row.expected) << row.what;
    }
}

} // namespace
