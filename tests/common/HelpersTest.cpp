/*
 * Tests shared helpers one area at a time: text cleaning and list lookup, assertion messages, date
 * serials and calendar weeks, ISO date parsing, line sorting, file search, path parts, locale
 * separators read from environment variables, the console platform's dialogs, the version text and
 * concurrent whole-file writes. Each TEST stands alone. LocaleTest unsets the two variables it
 * sets, and the platform test installs a console platform through test::ScopedConsolePlatform.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/DateTime.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

TEST(TextUtilsTest, SharedHelpers) {
    // The outer spaces are trimmed, and ',' and ';' become single spaces.
    EXPECT_EQ(CleanText("  a,b;c  "), "a b c");
    // Lookup ignores case and matches only whole entries between separators.
    EXPECT_TRUE(IsInList("granular", "|EC|GRANULAR|WP|", "|"));
    EXPECT_FALSE(IsInList("GRAN", "|EC|GRANULAR|WP|", "|"));
    // An entry at the very start, with no leading separator, is still found.
    EXPECT_TRUE(IsInList("EC", "EC|WP", "|"));
    EXPECT_EQ(QuoteTrimmed("  x y "), "\"x y\"");
    // An apostrophe inside the value is doubled and the whole value is put in single quotes.
    EXPECT_EQ(SqlQuote("NL'3"), "'NL''3'");
}

TEST(AssertionTest, MessageNamesConditionUnitAndLine) {
    // The message is the condition followed by the unit and line number in parentheses.
    EXPECT_THROW_MSG(RaiseAssertion("AItem undefined", "Shared\\ItemSelector\\GroupInfo", 12),
                     EAssertionFailed, "AItem undefined (Shared\\ItemSelector\\GroupInfo, line 12)");
}

TEST(DateTimeTest, DelphiDatesWeeksAndDays) {
    // Day 0 is 30 December 1899, so 1 January 2000 is day 36526.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    DateParts p = DecodeDateTime(EncodeDateTime(2024, 12, 10, 9, 5, 7, 250));
    EXPECT_EQ(p.Year, 2024);
    EXPECT_EQ(p.Month, 12);
    EXPECT_EQ(p.Day, 10);
    EXPECT_EQ(p.Hour, 9);
    EXPECT_EQ(p.Minute, 5);
    EXPECT_EQ(p.Second, 7);
    EXPECT_EQ(p.Millisecond, 250);
    // Leap years: 29 February and 1 March share day 60; 31 December is day 365.
    EXPECT_EQ(DayOfYear365(2004, 2, 29), 60);
    EXPECT_EQ(DayOfYear365(2004, 3, 1), 60);
    // In a leap year 31 December is still 365, since 29 February shares day 60 with 1 March.
    EXPECT_EQ(DayOfYear365(2004, 12, 31), 365);
    EXPECT_EQ(DayOfYear365(2003, 3, 1), 60);
    // ISO weeks at year ends.
    EXPECT_EQ(IsoWeekOfYear(2004, 12, 31), 53);
    // 2 January 2005 is a Sunday, so it still belongs to the last ISO week of 2004.
    EXPECT_EQ(IsoWeekOfYear(2005, 1, 2), 53);
    EXPECT_EQ(IsoWeekOfYear(2005, 1, 3), 1);
    // 29 December 2008 is a Monday in the week that holds 1 January 2009, so it is week 1 of the
    // next year.
    EXPECT_EQ(IsoWeekOfYear(2008, 12, 29), 1);
    TDateTime parsed = 0;
    ASSERT_TRUE(TryParseIsoDateTime("2004-05-06 07:08:09", parsed));
    EXPECT_EQ(FormatIsoDateTime(parsed), "2004-05-06 07:08:09");
    // A date that does not exist, 30 February, is refused.
    EXPECT_FALSE(TryParseIsoDateTime("2004-02-30", parsed));
}

// The plain forms are read without the scan; every other text reads as the scan reads it.
TEST(DateTimeTest, IsoDateTimesPlainAndScanned) {
    // A null expected text means the parse must fail. The scan accepts a leading space and
    // one-digit fields, and reads "0x" as 0 seconds; hour 24, month 13, a separator other than ' '
    // or 'T' and a missing separator all fail.
    const std::pair<const char*, const char*> cases[] = {
        {"2004-05-06", "2004-05-06 00:00:00"},
        {"2004-05-06T07:08:09", "2004-05-06 07:08:09"},
        {"2004-02-29 23:59:59", "2004-02-29 23:59:59"},
        {"2004-05-06X07:08:09", nullptr},
        {"2004-05-06 24:00:00", nullptr},
        {"2004-13-06", nullptr},
        {"abcd-ef-gh", nullptr},
        {" 2004-05-06", "2004-05-06 00:00:00"},
        {"2004-5-6", "2004-05-06 00:00:00"},
        {"2004-05-06 7:08:09", "2004-05-06 07:08:09"},
        {"2004-05-06 07:08:0x", "2004-05-06 07:08:00"},
        {"2004-05-0607:08:09", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        TDateTime parsed = 0;
        const bool ok = TryParseIsoDateTime(text, parsed);
        EXPECT_EQ(ok, expected != nullptr) << text;
        // Checking expected as well keeps a null from reaching FormatIsoDateTime when a parse
        // succeeded that should have failed; the line above already reports that case.
        if (ok && expected) {
            EXPECT_EQ(FormatIsoDateTime(parsed), expected) << text;
        }
    }
}

TEST(FileUtilsTest, SortUniqueLinesIgnoresCaseAndKeepsFirst) {
    // Lines are sorted without regard to case, and of lines equal in that sense the first is kept:
    // "A" before "a", "b" before "B".
    std::vector<std::string> lines = {"b", "A", "a", "B", "c"};
    SortUniqueLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "b", "c"}));
    test::TempDir dir;
    // A lone CR ends a line too (the occupational messages of one pair are joined with CR).
    std::string file = dir.Write("issues.txt", "zeta\r\nAlpha\r\nalpha\rbeta\n");
    // Each line is written back ending in CRLF, and the duplicate "alpha" is dropped.
    SortFileLines(file);
    EXPECT_EQ(test::ReadFile(file), "Alpha\r\nbeta\r\nzeta\r\n");
    // Sorting a file that does not exist must not create it.
    SortFileLines(dir.File("missing.txt"));
    EXPECT_FALSE(FileExists(dir.File("missing.txt")));
}

TEST(FileUtilsTest, FindFilesRecursiveSkipsDotFolders) {
    test::TempDir dir;
    dir.Write("a.shp", "");
    dir.Write("b.txt", "");
    dir.Write("sub/c.SHP", "");
    dir.Write(".hidden/d.shp", "");
    std::vector<std::string> found;
    // The pattern matches without regard to case ("c.SHP" is found), subfolders are searched,
    // folders starting with a dot are skipped, and full paths come back in this exact order.
    FindFilesRecursive(found, dir.Path().string(), "*.shp");
    std::string base = dir.Path().string() + "/";
    EXPECT_EQ(found, (std::vector<std::string>{base + "a.shp", base + "sub/c.SHP"}));
}

TEST(FileUtilsTest, PathParts) {
    // The folder part keeps its trailing slash.
    EXPECT_EQ(ExtractFilePath("/a/b/c.csv"), "/a/b/");
    EXPECT_EQ(ExtractFileName("/a/b/c.csv"), "c.csv");
    // The extension is taken only from the last path part, so "/a.b/c" has none.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ChangeFileExt("/a.b/c.csv", "_meta.txt"), "/a.b/c_meta.txt");
}

TEST(LocaleTest, OverridesAndListSeparatorRule) {
    // With a comma decimal separator and no list override, the list separator becomes ';'; an
    // explicit MIVO_LIST_SEPARATOR then wins.
    setenv("MIVO_DECIMAL_SEPARATOR", ",", 1);
    unsetenv("MIVO_LIST_SEPARATOR");
    EXPECT_EQ(ReadLocaleSeparators().List, ';');
    setenv("MIVO_LIST_SEPARATOR", "|", 1);
    EXPECT_EQ(ReadLocaleSeparators().List, '|');
    unsetenv("MIVO_DECIMAL_SEPARATOR");
    unsetenv("MIVO_LIST_SEPARATOR");
}

TEST(PlatformTest, ConsoleRecordsMessagesAndTakesScriptedAnswers) {
    test::ScopedConsolePlatform platform;
    // The queued mrNo answers the first dialog; the second dialog has no scripted answer left.
    platform->PushAnswer(mrNo);
    EXPECT_EQ(
        GetPlatform().MessageDlg("Sure?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
        mrNo);
    // Unscripted: OK, then Yes, then Cancel, so Retry/Cancel never loops.
    EXPECT_EQ(
        GetPlatform().MessageDlg("Retry?", TMsgDlgType::mtError, {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel}),
        mrCancel);
    GetPlatform().ShowWarning("careful");
    // Three messages are recorded: the two dialogs and then the warning.
    ASSERT_EQ(platform->Messages().size(), 3u);
    EXPECT_EQ(platform->Messages()[2].Text, "careful");
    EXPECT_EQ(platform->Messages()[2].Type, TMsgDlgType::mtWarning);
}

TEST(VersionTest, Text) {
    VersionNumber v = GetVersionNumber();
    // The text is built from the four numbers GetVersionNumber returns.
    EXPECT_EQ(GetVersionText(), "Mivo [Version: " + std::to_string(v.Major) + "." + std::to_string(v.Minor) +
                                    "." + std::to_string(v.Release) + " - " + std::to_string(v.Build) + "]");
}

// Two calculation threads can write the same aquatic detail file at once: each write must land whole.
TEST(FileUtilsTest, ConcurrentAtomicWritesOfOneFileAllSucceed) {
    test::TempDir dir;
    const std::string path = dir.File("wp7_cell_compound_120.txt");
    std::atomic<int> failures{0};
    // Each thread writes its own 4096-byte text 200 times over the same path and counts any
    // exception.
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            try {
                WriteFileAtomic(path, text);
            } catch (const std::exception&) {
                ++failures;
            }
        }
    };
    std::thread a(writer, std::string(4096, 'a')), b(writer, std::string(4096, 'b'));
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    const std::string text = test::ReadFile(path);
    // The file must hold one writer's text whole, never a mix of the two.
    EXPECT_TRUE(text == std::string(4096, 'a') || text == std::string(4096, 'b'));
}

}  // namespace
}  // namespace mivo
