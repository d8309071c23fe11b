// shotlinker-cli card: what is on a real camera's card (pictures taken with
// the camera's own button, shots kept with --keep), listed and downloaded
// into the picture folder tree as gphoto2's --list-files and
// --get-all-files do, each picture saved as a shot's is (SavePicture: a new
// file under a temporary name, synced, named without replacing anything).
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "backend/CRealCameraCard.h"
#include "backend/RealCameraModule.h"
#include "camera/CByteViewStream.h"
#include "camera/SavePicture.h"
#include "cli/CCliShootingView.h"
#include "cli/CCliUnreadableStore.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShooting.h"
#include "cli/CliShootingCommands.h"
#include "cli/JsonText.h"
#include "cli/TerminalLines.h"
#include "controller/StoredSettingsMapping.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "settings/CSettingsStore.h"
#include "storage/CreateImageFolders.h"
#include "storage/FormatSize.h"
#include "storage/GetNextImageName.h"

namespace {

struct CardArgs {
    bool bJson = false;
    bool bAll = false;
    bool bDelete = false;
    std::vector<std::string> names;
    std::string strPort;
    std::string strFolder;
};

// A picture of the card: a JPEG, or a CCD raw file, which brings its
// thumbnail (its .THM file) with it.
struct CCardPicture {
    CCardFile file;
    bool bRaw = false;
};

bool EndsWith(const std::string& name, const char* extension) {
    const size_t length = std::strlen(extension);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

std::string PathOf(const CCardFile& file) {
    return (file.strFolder == "/" ? "" : file.strFolder) + "/" + file.strName;
}

std::vector<CCardPicture> PicturesOf(const std::vector<CCardFile>& files) {
    std::vector<CCardPicture> pictures;
    for (const CCardFile& file : files)
        if (EndsWith(file.strName, ".jpg") || EndsWith(file.strName, ".crw"))
            pictures.push_back({file, EndsWith(file.strName, ".crw")});
    return pictures;
}

std::string TimeText(int64_t time) {
    if (time < 0) return "";
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&seconds, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

int32_t Kilobytes(uint64_t bytes) {
    return static_cast<int32_t>(std::min<uint64_t>((bytes + 1023) / 1024, INT32_MAX));
}

// Opens the card of the camera a connection would pick, on --port when given.
// The camera layers' trace lines are shown only with -v.
std::unique_ptr<CRealCameraCard> OpenCard(const std::string& port, CCliStreams& streams) {
    if (streams.verbosity != CliVerbosity::kVerbose) platform::SetDebugSink([](const char*) {});
    SetRealCameraPort(port);
    std::string error;
    std::unique_ptr<CRealCameraCard> card = CRealCameraCard::Open(&error);
    if (!card) streams.err << kCliProgram << ": no camera: " << TerminalLines(error) << "\n";
    return card;
}

bool ListFiles(CRealCameraCard& card, std::vector<CCardFile>* files, CCliStreams& streams) {
    std::string error;
    if (card.List(files, &error)) return true;
    streams.err << kCliProgram << ": the card could not be read: " << TerminalLines(error) << "\n";
    return false;
}

int RunList(const CardArgs& args, CCliStreams& streams) {
    const std::unique_ptr<CRealCameraCard> card = OpenCard(args.strPort, streams);
    if (!card) return cliExit::kNoCamera;
    std::vector<CCardFile> files;
    if (!ListFiles(*card, &files, streams)) return cliExit::kShotFailed;
    if (args.bJson) {
        std::string list;
        for (const CCardFile& file : files) {
            const std::string time = TimeText(file.nTime);
            list += (list.empty() ? "" : ", ") +
                    JsonObject({{"path", JsonString(PathOf(file))},
                                {"folder", JsonString(file.strFolder)},
                                {"name", JsonString(file.strName)},
                                {"size", JsonNumber(static_cast<double>(file.nSize))},
                                {"time", time.empty() ? kJsonNull : JsonString(time)}});
        }
        streams.out << "[" << list << "]\n";
        return cliExit::kSuccess;
    }
    if (files.empty()) streams.out << "The card holds no files.\n";
    for (const CCardFile& file : files) {
        const std::string time = TimeText(file.nTime);
        streams.out << PathOf(file) << "  " << FormatSize(Kilobytes(file.nSize))
                    << (time.empty() ? "" : "  " + time) << "\n";
    }
    return cliExit::kSuccess;
}

// The pictures the command line names (by name or by path, letter case
// aside), or every one with --all. False, with the error said, for a name
// that is no picture of the card.
bool ChoosePictures(const CardArgs& args, const std::vector<CCardPicture>& pictures,
                    std::vector<CCardPicture>* chosen, CCliStreams& streams) {
    if (args.bAll) {
        *chosen = pictures;
        return true;
    }
    for (const std::string& name : args.names) {
        const CCardPicture* found = nullptr;
        for (const CCardPicture& picture : pictures)
            if (strcasecmp(name.c_str(), picture.file.strName.c_str()) == 0 ||
                strcasecmp(name.c_str(), PathOf(picture.file).c_str()) == 0)
                found = &picture;
        if (!found) {
            streams.err << kCliProgram << ": the card holds no picture " << name
                        << " (shotlinker-cli card list lists what it holds)\n";
            return false;
        }
        chosen->push_back(*found);
    }
    return true;
}

// Where a picture of the card goes: the folder of the day it was taken (the
// camera's time of the file; today when it does not tell), numbered on.
std::string StemFor(const CCardFile& file, const CNamingSettings& naming) {
    std::time_t seconds =
        file.nTime >= 0 ? static_cast<std::time_t>(file.nTime) : std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    const platform::CLocalDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return NextImageStem(ImageFolder(naming, date));
}

// Downloads one file of the card and saves it under `stem`; the name it was
// saved under, or "" with `error` set.
std::string SaveFile(CRealCameraCard& card, const CCardFile& file, const std::string& stem,
                     const std::string& extension, CCliShootingView& terminal, std::string* error) {
    std::vector<uint8_t> bytes;
    const bool got = card.Get(
        file, extension == "thm", &bytes,
        [&terminal](int percent) { terminal.SetTransferProgress(percent); }, error);
    terminal.SetTransferProgress(100);
    if (!got) return "";
    if (bytes.size() > UINT32_MAX) {
        *error = "it is larger than 4 GB";
        return "";
    }
    try {
        CByteViewStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        // A folder that could not be synced leaves the picture whole under
        // its name: it counts as saved.
        return SavePicture(stream, stem, extension).strName;
    } catch (const psCException& e) {
        *error = TerminalLines(psTransferErrorText(e.Code()));
        return "";
    }
}

// Saves one picture (a raw one with its thumbnail, at the same number) and,
// with --delete, removes it from the card once every file is saved. The
// files saved; `failed` set, with the error said, when anything went wrong.
std::vector<std::string> GetPicture(CRealCameraCard& card, const CCardPicture& picture,
                                    const CNamingSettings& naming, bool remove,
                                    CCliShootingView& terminal, bool quiet, bool* failed) {
    const std::string extension = picture.bRaw ? "crw" : "jpg";
    std::string stem = StemFor(picture.file, naming);
    std::string error = CreateImageFolders(stem);
    std::vector<std::string> saved;
    std::string name;
    if (error.empty()) name = SaveFile(card, picture.file, stem, extension, terminal, &error);
    if (!name.empty()) {
        saved.push_back(platform::ToHostPath(name));
        // The thumbnail goes to the number the picture got.
        stem = name.substr(0, name.size() - extension.size());
        if (picture.bRaw) {
            const std::string thumbnail =
                SaveFile(card, picture.file, stem, "thm", terminal, &error);
            if (!thumbnail.empty()) saved.push_back(platform::ToHostPath(thumbnail));
        }
        terminal.PrintLine("Saved image " + HostPathOf(name) + ", " +
                           FormatSize(Kilobytes(picture.file.nSize)) + " (from " +
                           PathOf(picture.file) + ")");
        if (quiet) terminal.PrintResult("Saved to " + HostPathOf(name));
    }
    if (!error.empty()) {
        terminal.PrintError(PathOf(picture.file) + ": " + TerminalLines(error) +
                            (remove ? "; it stays on the card" : ""));
        *failed = true;
        return saved;
    }
    // The canon library deletes a CRW's THM file with it.
    if (remove && !card.Delete(picture.file, &error)) {
        terminal.PrintError(PathOf(picture.file) +
                            ": saved, but not deleted from the card: " + TerminalLines(error));
        *failed = true;
    }
    return saved;
}

int RunGet(const CardArgs& args, CCliStreams& streams) {
    if (!args.bAll && args.names.empty()) {
        streams.err << kCliProgram << ": card get takes the names of pictures, or --all\n";
        return cliExit::kUsage;
    }
    std::string base;
    if (!ResolveFolderOption(args.strFolder, &base, streams)) return cliExit::kUsage;
    CStoredSettings stored;
    CSettingsStore store;
    if (store.Open()) store.Read(stored);
    // Pictures go where the stored settings say, or nowhere.
    if (store.CouldNotRead()) throw CCliUnreadableStore("settings");
    store.Close();
    if (!base.empty()) stored.strBaseDirectory = base;
    const CNamingSettings naming = NamingOf(stored);

    const std::unique_ptr<CRealCameraCard> card = OpenCard(args.strPort, streams);
    if (!card) return cliExit::kNoCamera;
    std::vector<CCardFile> files;
    if (!ListFiles(*card, &files, streams)) return cliExit::kShotFailed;
    std::vector<CCardPicture> chosen;
    if (!ChoosePictures(args, PicturesOf(files), &chosen, streams)) return cliExit::kUsage;

    CCliShootingView terminal(streams.out, streams.err, !args.bJson && isatty(STDOUT_FILENO) != 0);
    const bool quiet = streams.verbosity == CliVerbosity::kQuiet;
    terminal.SetQuiet(quiet, args.bJson);
    int result = cliExit::kSuccess;
    std::string json;
    for (const CCardPicture& picture : chosen) {
        bool failed = false;
        const std::vector<std::string> saved =
            GetPicture(*card, picture, naming, args.bDelete, terminal, quiet, &failed);
        if (failed) result = cliExit::kShotFailed;
        json += (json.empty() ? "" : ", ") +
                JsonObject({{"card", JsonString(PathOf(picture.file))},
                            {"files", JsonStrings(saved)},
                            {"deleted", JsonBool(args.bDelete && !failed)}});
    }
    if (chosen.empty()) terminal.PrintLine("The card holds no pictures.");
    if (args.bJson) streams.out << "[" << json << "]\n";
    return result;
}

}  // namespace

CliRun DefineCardCommand(CLI::App& command) {
    auto args = std::make_shared<CardArgs>();
    command.require_subcommand(1, 1);
    command.add_option("--port", args->strPort,
                       "The camera on this USB port, as gphoto2 spells it: usb:BUS,DEV (see "
                       "shotlinker-cli cameras)");
    CLI::App* list = command.add_subcommand("list", "List every file on the camera's card");
    list->add_flag("--json", args->bJson,
                   "Print a JSON array: per file its path, folder, name, size and time");
    CLI::App* get = command.add_subcommand(
        "get", "Download pictures from the card into the picture folder tree");
    get->add_option(
        "NAME", args->names,
        "Pictures to get, by name (IMG_0001.JPG) or path (/DCIM/100CANON/IMG_0001.JPG)");
    get->add_flag("--all", args->bAll, "Get every picture on the card");
    get->add_flag("--delete", args->bDelete,
                  "Delete each picture from the card once it is saved (never before)");
    get->add_option("--folder", args->strFolder,
                    "Save under this base folder for this run (default: ShotLinker's)");
    get->add_flag("--json", args->bJson,
                  "Print a JSON array: per picture its path on the card, the files saved and "
                  "whether it was deleted");
    command.footer(
        std::string("The camera is the real one a connection would use (or the one on --port), "
                    "opened without\nreleasing its shutter. A picture is saved as a shot is: "
                    "under the base folder, in the\nfolder of the day it was taken, as the next "
                    "IMG_ number, never over an existing file;\na CCD raw picture (.CRW) brings "
                    "its thumbnail (.THM) with it, at the same number.\nNothing is deleted from "
                    "the card unless --delete asks, and only once saved.\n\n") +
        cliExit::kCardHelpFooter);
    return [args, list](CCliStreams& streams) {
        return list->parsed() ? RunList(*args, streams) : RunGet(*args, streams);
    };
}
