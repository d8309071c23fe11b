// The station's token: made once, private to its user, compared in constant time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "support/CTempFolder.h"
#include "support/RunUnprivileged.h"
#include "web/WebToken.h"

// Puts the token file through its life: LoadOrCreateWebToken creates it when absent, reads it back
// unchanged afterwards, and refuses files whose permissions, owner, kind or content do not fit.
// The comparison and the parsing of the request header are tested apart from any file. Each file
// test works in its own temporary folder, and the permission checks rely on POSIX modes and
// owners.
TEST(WebToken, MadeOnceReadableByItsUserOnlyAndKept) {
    CTempFolder folder;
    RunUnprivileged(folder.Path(), [&] {
        const std::string path = folder / "web-token";
        std::string token, error;
        ASSERT_TRUE(LoadOrCreateWebToken(path, &token, &error)) << error;
        EXPECT_EQ(token.size(), 64u) << "256 bits as hex";
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Asked inside the lambda, so the owner is compared with the user the lambda really runs
        // as.
        EXPECT_EQ(info.st_uid, geteuid());
        std::string again;
        ASSERT_TRUE(LoadOrCreateWebToken(path, &again, &error)) << error;
        EXPECT_EQ(again, token) << "a second start reads the same token";
    });
}

TEST(WebToken, EveryStationGetsItsOwn) {
    CTempFolder folder;
    std::set<std::string> tokens;
    for (int i = 0; i < 20; ++i) {
        std::string token, error;
        ASSERT_TRUE(LoadOrCreateWebToken(folder / std::to_string(i), &token, &error)) << error;
        tokens.insert(token);
    }
    // A set drops duplicates, so 20 entries mean that no two tokens were equal.
    EXPECT_EQ(tokens.size(), 20u);
}

TEST(WebToken, UnsafeOrBrokenFilesAreRefused) {
    CTempFolder folder;
    // Forty hex digits are acceptable content, so in the first two cases only the mode can be the
    // reason for refusal.
    const std::string good(40, 'a');
    const struct {
        const char* name;
        std::string content;
        mode_t mode;
        const char* why;
    } cases[] = {{"readable", good, 0644, "may be read by others"},
                 {"writable", good, 0620, "may be read by others"},
                 {"short", "abc123", 0600, "holds no token"},
                 {"empty", "", 0600, "holds no token"},
                 {"not-hex", std::string(40, 'z'), 0600, "holds no token"}};
    for (const auto& c : cases) {
        const std::string path = folder.Write(c.name, {c.content.begin(), c.content.end()});
        // chmod sets the exact mode, which the umask may have altered when the file was created.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::string token, error;
        EXPECT_FALSE(LoadOrCreateWebToken(path, &token, &error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // A refused file must not leave a partial token with the caller.
        EXPECT_TRUE(token.empty());
    }
    ASSERT_EQ(symlink((folder / "readable").c_str(), (folder / "link").c_str()), 0);
    std::string token, error;
    EXPECT_FALSE(LoadOrCreateWebToken(folder / "link", &token, &error)) << "a link is not followed";
    ASSERT_EQ(mkdir((folder / "dir").c_str(), 0700), 0);
    EXPECT_FALSE(LoadOrCreateWebToken(folder / "dir", &token, &error));
    // The parent folder is missing and is not created on the way, so the failure comes from
    // creating the file.
    EXPECT_FALSE(LoadOrCreateWebToken(folder / "no-such-folder/token", &token, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    // Giving a file away needs root, so this part is skipped for other users. Content and mode are
    // both in order here, which leaves the owner as the only reason to refuse.
    if (geteuid() == 0) {
        const std::string theirs = folder.Write("theirs", {good.begin(), good.end()});
        ASSERT_EQ(chmod(theirs.c_str(), 0600), 0);
        ASSERT_EQ(chown(theirs.c_str(), unprivileged::kNobody, unprivileged::kNobody), 0);
        EXPECT_FALSE(LoadOrCreateWebToken(theirs, &token, &error));
        EXPECT_NE(error.find("another user"), std::string::npos) << error;
    }
}

TEST(WebToken, ComparedWholeAndTakenOnlyAsBearer) {
    const std::string token = "00112233445566778899aabbccddeeff";
    EXPECT_TRUE(TokensEqual(token, token));
    // One digit short, one too long, then a difference in the first and in the last digit: length
    // and both ends must all count.
    EXPECT_FALSE(TokensEqual(token.substr(0, 31), token));
    EXPECT_FALSE(TokensEqual(token + "0", token));
    EXPECT_FALSE(TokensEqual("10112233445566778899aabbccddeeff", token));
    EXPECT_FALSE(TokensEqual("00112233445566778899aabbccddeefe", token));
    EXPECT_FALSE(TokensEqual("", token));
    EXPECT_FALSE(TokensEqual("", "")) << "no token configured lets nobody in";
    EXPECT_EQ(BearerToken("Bearer abc"), "abc");
    // The scheme's case does not matter. Another scheme, no scheme or nothing after it gives an
    // empty string, which TokensEqual refuses even against an empty token.
    EXPECT_EQ(BearerToken("bearer abc"), "abc");
    EXPECT_EQ(BearerToken("Basic abc"), "");
    EXPECT_EQ(BearerToken("Bearer "), "");
    EXPECT_EQ(BearerToken("abc"), "");
}
