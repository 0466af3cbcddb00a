/*
 * Checks which links may be opened, what is logged about them, and how the opener process is
 * started. The PlatformLink tests install a launcher that records URLs, so they exercise
 * is_openable_link and open_link without a process. The PlatformLinkSpawn tests remove that
 * launcher and put a small xdg-open script on PATH, which writes what it received to a file that
 * the test polls. The launcher and the environment belong to the whole process, so each test has
 * to undo its changes.
 */
#include "engine/platform/link_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/platform/env_guard.h"
#include "tests/harness/temp_folder.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// The cast matters where char is signed: byte 0xc3 would be negative there, fall below 0x20 and
// count as a control character. Bytes from 0x80 up are let through.
bool has_raw_control(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// Every test runs with a recording launcher so no real browser can ever start.
class PlatformLink : public ::testing::Test {
protected:
    void SetUp() override {
        set_link_launcher([this](const std::string& url) {
            launched_.push_back(url);
            return launcher_result_;
        });
    }
    // The launcher captures this, so it has to go before the fixture does.
    void TearDown() override { set_link_launcher(nullptr); }

    std::vector<std::string> launched_;
    // Read at the time of the call, so a test can change it after SetUp has installed the
    // launcher.
    bool launcher_result_ = true;
};

struct LinkCase {
    const char* label;
    std::string url;
    bool accepted;
};

std::vector<LinkCase> link_cases() {
    // The prefix has 20 characters, so padding it with max_link_length - 20 letters lands exactly
    // on the limit and one more letter crosses it. The nul case passes its length, 20 + 2 = 22,
    // because the string would otherwise end at the zero byte and look like a plain accepted link.
    const std::string prefix = "https://example.com/";
    return {
        {"https", "https://example.com/crane?level=3#top", true},
        {"http", "http://example.com", true},
        {"market", "market://details?id=com.studio.crane", true},
        {"upper scheme", "HTTPS://EXAMPLE.COM/", true},
        {"mixed scheme", "MaRkEt://details?id=x", true},
        {"blank inside", "https://example.com/a b", true},
        {"non-ascii", "https://example.com/gr\xc3\xbc\xc3\x9f", true},
        {"exactly max", prefix + std::string(max_link_length - prefix.size(), 'a'), true},
        {"one over max", prefix + std::string(max_link_length + 1 - prefix.size(), 'a'), false},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"ftp", "ftp://example.com/", false},
        {"scheme without colon", "https//example.com", false},
        {"scheme prefix only", "httpsx://example.com", false},
        {"bare word", "market", false},
        {"option", "-n", false},
        {"option then link", "--new-window https://example.com", false},
        {"leading blank", " https://example.com", false},
        {"newline", "https://example.com/\nInjected line", false},
        {"carriage return", "https://example.com/\r", false},
        {"tab", "https://example.com/\tx", false},
        {"escape", "https://example.com/\x1b[2J", false},
        {"del", "https://example.com/\x7f", false},
        {"nul", std::string("https://example.com/\0x", 22), false},
        {"empty", "", false},
    };
}

TEST_F(PlatformLink, AcceptanceTable) {
    for (const auto& c : link_cases()) {
        SCOPED_TRACE(c.label);
        // All cases share one fixture, so the record must start empty for the count of one below
        // to hold.
        launched_.clear();
        LogCapture log;

        // Filled beforehand to show that acceptance clears the reason and doesn't just leave it
        // alone.
        std::string why = "stale";
        EXPECT_EQ(is_openable_link(c.url, &why), c.accepted);
        EXPECT_EQ(is_openable_link(c.url), c.accepted);
        EXPECT_EQ(open_link(c.url), c.accepted);

        // The attempt is logged for refused links too, which is why the control character check
        // covers every case.
        EXPECT_TRUE(log.contains(LogLevel::info, "Opening link: "));
        for (const auto& line : log.lines()) EXPECT_FALSE(has_raw_control(line.text)) << line.text;
        if (c.accepted) {
            EXPECT_TRUE(why.empty());
            ASSERT_EQ(launched_.size(), 1u);
            EXPECT_EQ(launched_[0], c.url);
            EXPECT_FALSE(log.contains(LogLevel::warning, ""));
        } else {
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(launched_.empty());
            // The reason given to the caller must also be the one in the warning.
            EXPECT_TRUE(log.contains(LogLevel::warning, why));
        }
    }
}

TEST_F(PlatformLink, LogEscapesAndBoundsTheEcho) {
    {
        LogCapture log;
        open_link("https://example.com/\x1b[31mred\nfake \\x0a \xe2\x80\xae");
        // Control and non-ASCII bytes are written as \x and two hex digits, and a backslash is
        // doubled. A real newline therefore reads \x0a, while the typed characters \x0a read
        // \\x0a, so the two can be told apart.
        EXPECT_TRUE(log.contains(LogLevel::info, "https://example.com/\\x1b[31mred\\x0afake \\\\x0a \\xe2\\x80\\xae"));
    }
    {
        LogCapture log;
        const std::string huge = "https://example.com/" + std::string(100000, 'a');
        open_link(huge);
        ASSERT_FALSE(log.lines().empty());
        // The link has 100020 characters. The echo is cut near max_link_length, with 100
        // characters to spare for the text around it, yet the full length is still reported.
        EXPECT_LT(log.lines()[0].text.size(), max_link_length + 100);
        EXPECT_TRUE(log.contains(std::to_string(huge.size()) + " characters"));
    }
}

TEST_F(PlatformLink, FailingLauncherIsReported) {
    launcher_result_ = false;
    LogCapture log;
    EXPECT_FALSE(open_link("https://example.com/"));
    EXPECT_EQ(launched_.size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::error, "https://example.com/"));
}

TEST_F(PlatformLink, LauncherMayReplaceItselfWhileRunning) {
    int second = 0;
    // The first call swaps the launcher while that launcher is still running, so it must stay
    // alive until it returns and the swap must not block. The second call then reaches the inner
    // one, which makes second 1.
    set_link_launcher([&](const std::string&) {
        set_link_launcher([&](const std::string&) { return ++second > 0; });
        return true;
    });
    EXPECT_TRUE(open_link("https://example.com/1"));
    EXPECT_TRUE(open_link("https://example.com/2"));
    EXPECT_EQ(second, 1);
}

// The real spawn path, against a stand-in xdg-open found through PATH.
class PlatformLinkSpawn : public ::testing::Test {
protected:
    void SetUp() override {
        // With no launcher set, open_link starts a real process.
        set_link_launcher(nullptr);
    }
    void TearDown() override {
        // Give a still-running stand-in a moment to finish before its folder goes.
        for (int i = 0; i < 500 && running_link_processes() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The script writes the number of its arguments, each argument in brackets on its own line,
    // and a closing "end". The brackets make blanks at either edge visible, and the count shows
    // whether a link was split.
    void write_fake_opener() {
        const auto script = dir_ / "xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
               "{\n"
               "  printf '%s\\n' \"$#\"\n"
               "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
               "  printf 'end\\n'\n"
               "} > '" << (dir_ / "args.txt").string() << "'\n";
        // Closing flushes the script to disk, and Linux can refuse to execute a file that is still
        // open for writing.
        out.close();
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }

    // The shell creates args.txt before the first printf fills it, so finding the file is not
    // enough. Reading is repeated until the text finishes with the "end" line, or for ten seconds.
    std::string wait_for_args() {
        const auto file = dir_ / "args.txt";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            if (s.size() >= 4 && s.ends_with("end\n")) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(timed out)";
    }

    test::TempFolder scratch_{"link"};
    // Declared after scratch_ because members are initialised in that order and this one reads its
    // path.
    const std::filesystem::path dir_ = scratch_.path();
};

TEST_F(PlatformLinkSpawn, HostileLinkArrivesAsOneUntouchedArgument) {
    write_fake_opener();
    // A shell would split this link, run its commands or expand $HOME and the star. It has no
    // control characters and a permitted scheme, so it passes the link check and reaches the
    // opener.
    const std::string url =
        "https://example.com/a b;touch pwned; $(touch pwned2) `id` 'single' \"double\" &x|y>z $HOME *";
    {
        test::EnvGuard env;
        // This folder alone is enough, since the script names /bin/sh in full and otherwise uses
        // shell built-ins. PATH can be restored before the script finishes because a process gets
        // its environment when it starts.
        env.set("PATH", dir_.string());
        LogCapture log;
        EXPECT_TRUE(open_link(url));
        EXPECT_FALSE(log.contains(LogLevel::error, ""));
    }
    EXPECT_EQ(wait_for_args(), "1\n[" + url + "]\nend\n");

    // The opener is not waited for, but once it exits it must be collected.
    bool collected = false;
    // The script may still be exiting just after writing "end", so the count gets up to five
    // seconds to reach zero.
    for (int i = 0; i < 500 && !collected; ++i) {
        collected = running_link_processes() == 0;
        if (!collected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(collected);
}

TEST_F(PlatformLinkSpawn, MissingOpenerIsAnError) {
    test::EnvGuard env;
    // No script was written in this test, so the search through PATH finds nothing.
    env.set("PATH", dir_.string());
    LogCapture log;
    EXPECT_FALSE(open_link("https://example.com/"));
    EXPECT_TRUE(log.contains(LogLevel::error, "xdg-open"));
}

}  // namespace
}  // namespace crane

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(PlatformLinkEnvironment, OnlyWhatABrowserNeedsIsHandedOn) {
    // PATHX shows that whole names are compared, not beginnings. The entries with no name or no
    // equals sign are dropped, and the null pointer ends the array.
    const char* env[] = {"PATH=/usr/bin",
                         "HOME=/home/p",
                         "DISPLAY=:0",
                         "WAYLAND_DISPLAY=wayland-0",
                         "XAUTHORITY=/home/p/.Xauthority",
                         "XDG_RUNTIME_DIR=/run/user/1000",
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                         "LANG=de_DE.UTF-8",
                         "LC_TIME=de_DE.UTF-8",
                         "https_proxy=http://proxy:3128",
                         "CRANE_AD_SDK_KEY=secret-account-key",
                         "CRANE_ASSETS=/somewhere",
                         "LD_PRELOAD=/tmp/evil.so",
                         "AWS_SECRET_ACCESS_KEY=x",
                         "PATHX=1",
                         "=nameless",
                         "NOEQUALS",
                         nullptr};
    // The kept entries stay unchanged and in their original order.
    const std::vector<std::string> expected = {"PATH=/usr/bin",
                                               "HOME=/home/p",
                                               "DISPLAY=:0",
                                               "WAYLAND_DISPLAY=wayland-0",
                                               "XAUTHORITY=/home/p/.Xauthority",
                                               "XDG_RUNTIME_DIR=/run/user/1000",
                                               "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                                               "LANG=de_DE.UTF-8",
                                               "LC_TIME=de_DE.UTF-8",
                                               "https_proxy=http://proxy:3128"};
    EXPECT_EQ(browser_environment(env), expected);
    EXPECT_TRUE(browser_environment(nullptr).empty());
}

// The real opener, started from a process that holds the advertising key.
TEST_F(PlatformLinkSpawn, TheOpenerNeverSeesTheAdvertisingKey) {
    const auto script = dir_ / "xdg-open";
    {
        std::ofstream out(script);
        // The output goes to a .part file that is renamed once env has succeeded, so the polling
        // below sees either no env.txt or a complete one.
        out << "#!/bin/sh\nenv > '" << (dir_ / "env.txt").string() << ".part' && mv '" << (dir_ / "env.txt").string()
            << ".part' '" << (dir_ / "env.txt").string() << "'\n";
    }
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    {
        test::EnvGuard env;
        // Unlike the argument script, this one runs env and mv, which need the system folders. The
        // test folder comes first so that its xdg-open is found before an installed one.
        env.set("PATH", dir_.string() + ":/usr/bin:/bin");
        env.set("CRANE_AD_SDK_KEY", "secret-account-key");
        env.set("DISPLAY", ":42");
        EXPECT_TRUE(open_link("https://example.com/"));
    }
    std::string seen;
    for (int i = 0; i < 1000 && seen.empty(); ++i) {
        // While the file is missing the stream yields no text, so seen stays empty and the loop
        // tries again, for about ten seconds in all.
        std::ifstream in(dir_ / "env.txt");
        std::stringstream text;
        text << in.rdbuf();
        seen = text.str();
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(seen.empty()) << "the stand-in opener did not run";
    EXPECT_EQ(seen.find("secret-account-key"), std::string::npos) << seen;
    // Finding DISPLAY proves that the environment was really captured; without this, the missing
    // key above could just mean that nothing was passed on.
    EXPECT_NE(seen.find("DISPLAY=:42"), std::string::npos) << seen;
}

}  // namespace
}  // namespace crane
