// The still-image stand-in: desktop-entry quoting of the command line, and
// registering and unregistering in a private XDG data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/StillImage.h"

namespace fs = std::filesystem;
using platform::DesktopExecForPath;
using platform::HResultFromWin32;

namespace {

// Registration uses this name twice: unchanged as the entry's Name value, and lower-cased with
// hyphens for spaces as its file name. The path that Entry() spells out has to match it.
constexpr const char* kName = "Orvalent Systems ShotLinker";
// Win32 error 2 as a failure HRESULT: 0x80070000 plus the error number, read as a signed 32-bit
// value, so 2147942402 - 4294967296 = -2147024894.
constexpr long kNotFound = -2147024894;       // 0x80070002
constexpr long kAlreadyExists = -2147024713;  // 0x800700B7

// Undoes an Exec value as a desktop-entry reader does: the string escapes
// first, then the quoting, then the %% field code. Returns the arguments,
// or nothing for a value a reader would reject.
std::optional<std::vector<std::string>> ParseExec(const std::string& value) {
    // The layers have to be undone in this order, because the string escapes were applied last
    // when the value was written. A single backslash in a path is stored as four: this pass makes
    // two of them, and the quoting pass below makes one.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            unescaped += value[i];
            continue;
        }
        // The increment steps onto the character after the backslash, so the loop's own increment
        // then moves past the pair. A backslash at the very end has nothing to escape and makes
        // the value invalid.
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
            case '\\':
                unescaped += '\\';
                break;
            case 's':
                unescaped += ' ';
                break;
            case 'n':
                unescaped += '\n';
                break;
            case 't':
                unescaped += '\t';
                break;
            case 'r':
                unescaped += '\r';
                break;
            // An unknown escape is an error rather than literal text. A quoted path that holds a
            // double quote must therefore carry two backslashes before it: with one, this pass
            // would meet the pair backslash and quote and stop here.
            default:
                return std::nullopt;
        }
    }
    std::vector<std::string> args;
    std::string arg;
    // Tells an empty quoted argument from no argument. An opening quote sets it even when no text
    // follows, so a pair of quotes gives one empty argument, while a run of spaces gives none.
    bool inArg = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (c == '"') {
            inArg = true;
            // Ends on the closing quote, which the outer loop then steps over. The argument stays
            // open, so text directly after the quote joins it until a space comes.
            for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
                if (unescaped[i] == '\\') {
                    if (++i == unescaped.size()) return std::nullopt;
                    // Within quotes a backslash may stand only before a double quote, a backtick,
                    // a dollar sign or another backslash.
                    if (std::string("\"`$\\").find(unescaped[i]) == std::string::npos) {
                        return std::nullopt;
                    }
                }
                arg += unescaped[i];
            }
            if (i == unescaped.size()) return std::nullopt;  // unterminated
        } else if (c == ' ') {
            if (inArg) args.push_back(arg);
            arg.clear();
            // The percent sign is not in this list: it is ordinary text at this level and is
            // judged later as a field code.
            inArg = false;
        } else if (std::string("`$\\'<>~|&;*?#()\t\n").find(c) != std::string::npos) {
            return std::nullopt;  // reserved outside quotes
        } else {
            arg += c;
            inArg = true;
        }
    }
    // The last argument has no space after it to push it.
    if (inArg) args.push_back(arg);
    // Field codes: %% is a literal %, any other % starts a code.
    for (std::string& a : args) {
        std::string out;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == '%') {
                // A launcher would put something else in place of a code such as %f, so a path
                // must double its percent signs: 100%% reads back as 100%, while 100% alone is
                // refused.
                if (i + 1 == a.size() || a[i + 1] != '%') return std::nullopt;
                ++i;
            }
            out += a[i];
        }
        a = out;
    }
    return args;
}

TEST(DesktopExec, QuotesEveryPathAsOneArgument) {
    struct Case {
        std::string path, exec;
    };
    // The expected values are written as they stand in the file, with both layers applied. For a"b
    // the quoting puts one backslash before the quote, and the string escapes then double that
    // backslash, which gives two.
    const Case cases[] = {
        {"/usr/bin/shotlinker", R"("/usr/bin/shotlinker")"},
        {"/opt/Shot Linker/bin/shotlinker", R"("/opt/Shot Linker/bin/shotlinker")"},
        {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME/x", R"("/tmp/\\$HOME/x")"},
        {"/tmp/`id`/x", R"("/tmp/\\`id\\`/x")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%/%f %u", R"("/tmp/100%%/%%f %%u")"},
        {"/tmp/'; rm -rf ~; '", R"("/tmp/'; rm -rf ~; '")"},
        {"/tmp/caf\xc3\xa9/x", "\"/tmp/caf\xc3\xa9/x\""},
        {R"(/a" --evil "b)", R"("/a\\" --evil \\"b")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string exec;
        ASSERT_TRUE(DesktopExecForPath(c.path, &exec));
        EXPECT_EQ(exec, c.exec);
        // Besides the literal comparison, the value is read back. Getting exactly one argument
        // equal to the path shows that spaces, quotes and an embedded --evil do not split it into
        // more.
        const auto args = ParseExec(exec);
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(*args, std::vector<std::string>{c.path});
    }
}

TEST(DesktopExec, RejectsPathsAnEntryCannotHold) {
    // These are the empty path, control characters including NUL and DEL, and bytes that are not
    // valid UTF-8: a lead byte alone, an overlong form and a sequence cut after two of its three
    // bytes. The NUL case needs its explicit length of 10, since a string built from the literal
    // alone would end at the NUL.
    const std::string rejected[] = {
        "",
        "/tmp/new\nline",
        "/tmp/carriage\rreturn",
        "/tmp/tab\there",
        std::string("/tmp/nul\0x", 10),
        "/tmp/\x7f",
        "/tmp/latin1-caf\xe9",
        "/tmp/overlong-\xc0\xaf",
        "/tmp/cut-\xe2\x82",
    };
    for (const std::string& path : rejected) {
        SCOPED_TRACE(path);
        std::string exec = "unchanged";
        EXPECT_FALSE(DesktopExecForPath(path, &exec));
    }
}

// Characters such as dots, slashes and spaces are dropped at the ends, and a run of them inside
// becomes one hyphen, so no name can lead out of the folder here. A name with nothing left gives
// the empty text, not a bare extension.
TEST(LaunchApplicationFileName, IsADesktopFileIdFromTheName) {
    EXPECT_EQ(platform::LaunchApplicationFileName(kName), "orvalent-systems-shotlinker.desktop");
    EXPECT_EQ(platform::LaunchApplicationFileName("  ../../etc/x  "), "etc-x.desktop");
    EXPECT_EQ(platform::LaunchApplicationFileName("/../"), "");
}

// Zero has to stay zero, since callers compare with 0 for success. Adding the 0x80070000 base to
// it as well would turn success into a failure.
TEST(HResult, IsNegativeForErrors) {
    EXPECT_EQ(HResultFromWin32(0), 0);
    EXPECT_EQ(HResultFromWin32(2), kNotFound);
    EXPECT_EQ(HResultFromWin32(5), -2147024891);
}

// A private XDG data folder and home for each test.
class StillImage : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/stillimage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        Save("HOME", m_root / "home");
        Save("XDG_DATA_HOME", m_root / "data");
        // Only the home folder is made. The data folder stays absent, so creating the service has
        // to build the whole path, and one test can put a plain file in its place.
        fs::create_directories(m_root / "home");
    }
    void TearDown() override {
        // A variable that was absent before must be removed again, because an empty value is not
        // the same as none. The values come from SetUp, so a test may change or unset these
        // variables itself without saving them.
        for (auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        fs::remove_all(m_root);
    }
    void Save(const std::string& name, const fs::path& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, since the pointer from getenv may no longer
        // be valid after the variable changes.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Returns null when creation fails. The gtest ASSERT macros work only in functions returning
    // void, so a caller that needs the service has to check it.
    std::unique_ptr<platform::IStillImage> Service() {
        std::unique_ptr<platform::IStillImage> service;
        EXPECT_EQ(platform::StiCreateInstance(&service), 0);
        return service;
    }
    fs::path Entry() const {
        return m_root / "data" / "applications" / "orvalent-systems-shotlinker.desktop";
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(StillImage, RegisterWritesAnEntryAndUnregisterRemovesIt) {
    auto service = Service();
    ASSERT_TRUE(service);
    EXPECT_TRUE(fs::is_directory(m_root / "data" / "applications"));

    ASSERT_EQ(service->RegisterLaunchApplication(kName, "/opt/shot linker/bin/shotlinker"), 0);
    const std::string text = Read(Entry());
    // The surrounding newlines make each text match a whole line, so a value that merely begins
    // with the expected text does not pass.
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Orvalent Systems ShotLinker\n",
          "\nExec=\"/opt/shot linker/bin/shotlinker\"\n", "\nMimeType=x-content/image-dcf;\n",
          "\nNoDisplay=true\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The mode is 0644: other users can read the entry, and it is not executable. The mask leaves
    // out the set-id and sticky bits.
    EXPECT_EQ(fs::status(Entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    // Registering again updates the entry in place.
    ASSERT_EQ(service->RegisterLaunchApplication(kName, "/usr/bin/shotlinker"), 0);
    EXPECT_NE(Read(Entry()).find("\nExec=\"/usr/bin/shotlinker\"\n"), std::string::npos);
    // One file in the folder means that the update left neither a second entry nor a temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Entry().parent_path()), {}), 1);

    EXPECT_EQ(service->UnregisterLaunchApplication(kName), 0);
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_EQ(service->UnregisterLaunchApplication(kName), kNotFound);
}

TEST_F(StillImage, BadArgumentsAreRefusedAndWriteNothing) {
    auto service = Service();
    EXPECT_EQ(service->RegisterLaunchApplication(kName, "/tmp/x\n--evil"),
              platform::kStiInvalidArgument);
    EXPECT_EQ(service->RegisterLaunchApplication("", "/usr/bin/shotlinker"),
              platform::kStiInvalidArgument);
    // If the newline got through, the rest of the name would become an Exec line of its own.
    EXPECT_EQ(service->RegisterLaunchApplication("Name\nExec=/bin/sh", "/usr/bin/shotlinker"),
              platform::kStiInvalidArgument);
    // This name has no characters left for a file name, so it is refused as an argument instead of
    // being looked up and not found.
    EXPECT_EQ(service->UnregisterLaunchApplication("..."), platform::kStiInvalidArgument);
    EXPECT_TRUE(fs::is_empty(m_root / "data" / "applications"));
}

TEST_F(StillImage, AnEntryOfAnotherProgramIsNeverReplacedOrRemoved) {
    auto service = Service();
    const std::string foreign = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // service looks at it. The entry has the very file name that registration would use.
    std::ofstream(Entry()) << foreign;
    EXPECT_EQ(service->RegisterLaunchApplication(kName, "/usr/bin/shotlinker"), kAlreadyExists);
    EXPECT_EQ(service->UnregisterLaunchApplication(kName), kNotFound);
    EXPECT_EQ(Read(Entry()), foreign);
}

TEST_F(StillImage, CreatingTheServiceFailsWithoutAFolder) {
    // The data folder is a file: its applications folder cannot be made.
    std::ofstream(m_root / "data") << "not a folder";
    std::unique_ptr<platform::IStillImage> service;
    // Win32 error 3 is path not found.
    EXPECT_EQ(platform::StiCreateInstance(&service), HResultFromWin32(3));
    EXPECT_FALSE(service);

    // Neither an absolute XDG_DATA_HOME nor a home folder.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    // The relative XDG_DATA_HOME does not count, so with HOME gone as well there is nothing to
    // build a folder from.
    unsetenv("HOME");
    EXPECT_EQ(platform::LaunchApplicationFolder(), "");
    EXPECT_NE(platform::StiCreateInstance(&service), 0);
    EXPECT_FALSE(service);

    // A relative XDG_DATA_HOME is ignored for the home folder's default.
    setenv("HOME", (m_root / "home").c_str(), 1);
    EXPECT_EQ(platform::LaunchApplicationFolder(),
              (m_root / "home" / ".local" / "share" / "applications").string());
    EXPECT_EQ(platform::StiCreateInstance(&service), 0);
}

TEST_F(StillImage, RegisteredEntryStartsTheProgramThroughGio) {
    if (access("/usr/bin/gio", X_OK) != 0) {
        GTEST_SKIP() << "gio is not installed";
    }
    // A program at a path full of characters that would break a careless
    // entry; it writes its own path and argument count into a pipe.
    const fs::path folder = m_root / R"(a $HOME `id` "q" \b)";
    fs::create_directories(folder);
    const fs::path fifo = m_root / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path program = folder / "recorder";
    // The script prints its own path and argument count. The doubled backslash leaves \n for the
    // shell's printf, and the pipe's path can stand in single quotes because it contains none.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$#\" > '" << fifo.string()
                           << "'\n";
    fs::permissions(program, fs::perms::owner_all);

    auto service = Service();
    ASSERT_EQ(service->RegisterLaunchApplication(kName, program.string()), 0);

    // The read end is opened before the launch and without blocking. A blocking open would wait
    // for a writer that has not been started, and with a reader in place the script's own open for
    // writing returns at once.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string command = "/usr/bin/gio launch '" + Entry().string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The poll's limit only keeps a broken launch from hanging the test.
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    // The launch command may return before the program has written, and the line may come in
    // pieces, so reading goes on until a newline, the time limit or the end of the data.
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 30000) > 0) {
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    EXPECT_EQ(line, program.string() + "|0\n");
}

TEST_F(StillImage, RegisteredEntryPassesTheDesktopValidator) {
    if (access("/usr/bin/desktop-file-validate", X_OK) != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    auto service = Service();
    ASSERT_TRUE(service);
    for (const std::string program :
         {"/usr/bin/shotlinker", R"(/opt/a $HOME `id` "q" \b %f/shotlinker)"}) {
        ASSERT_EQ(service->RegisterLaunchApplication(kName, program), 0) << program;
        const std::string command =
            "/usr/bin/desktop-file-validate '" + Entry().string() + "' 2>&1";
        // popen gives both the output, with the error stream merged in by the redirection, and
        // through pclose the exit status.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string report;
        char buffer[512];
        while (const size_t n = fread(buffer, 1, sizeof buffer, pipe)) report.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << program << "\n" << report;
        // Hints count too: the validator prints nothing for a clean entry.
        EXPECT_EQ(report, "") << program;
    }
}

}  // namespace
