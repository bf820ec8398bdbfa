/*
 * Deletes the game's own files from a data directory once the input stream has said yes. The
 * directory's entries are first sorted by name into ours and others, and nothing is removed until
 * that listing is done and the answer read. What remains in others and failed then decides whether
 * the folder goes too and which status is returned.
 */
#include "app/host/ForgetData.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace tiptoe {
namespace {

// Blank input ends up empty and so means no: with no other character found, the first erase clears
// the string. A trailing carriage return is dropped too, so " Yes\r" becomes "yes".
bool IsYes(std::string answer) {
    answer.erase(0, answer.find_first_not_of(" \t"));
    answer.erase(answer.find_last_not_of(" \t\r") + 1);
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes";
}

bool IsGameFile(const std::string& name) {
    return std::find(kDataFileNames.begin(), kDataFileNames.end(), name) != kDataFileNames.end();
}

}  // namespace

int ForgetData(const std::filesystem::path& dataDir, std::istream& in, std::ostream& out,
               bool askFirst) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> ours;
    std::vector<std::string> others;
    if (fs::is_directory(dataDir, ec)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, ec)) {
            // A directory bearing one of the game's names goes to others, so it is reported and
            // kept.
            const std::string name = entry.path().filename().string();
            // A symlink of a game file's name is removed itself, never followed.
            if (IsGameFile(name) && !entry.is_directory(ec))
                ours.push_back(entry.path());
            else
                others.push_back(name);
        }
    }
    // Returns before reading any input, so a run with nothing to delete needs no answer.
    if (ours.empty()) {
        out << "tiptoe: " << dataDir.string() << " holds nothing of the game; nothing deleted\n";
        return 0;
    }
    if (askFirst)
        out << "Delete the game's saved settings, progress and attribution records in "
            << dataDir.string() << " (" << ours.size() << " files)? [y/N] " << std::flush;
    // The answer is read even when no question was printed; at end of input it stays empty, which
    // counts as no.
    std::string answer;
    std::getline(in, answer);
    if (!IsYes(answer)) {
        out << "tiptoe: nothing deleted\n";
        return 1;
    }
    size_t removed = 0;
    std::vector<std::string> failed;
    for (const fs::path& file : ours) {
        // A file that vanished since the listing makes remove return false with ec clear, so it
        // counts neither as deleted nor as failed.
        if (fs::remove(file, ec))
            ++removed;
        else if (ec)
            failed.push_back(file.filename().string() + " (" + ec.message() + ")");
    }
    out << "tiptoe: deleted " << removed << " files from " << dataDir.string() << "\n";
    if (!others.empty()) {
        // Directory iteration has no fixed order; sorting keeps the report the same from run to
        // run.
        std::sort(others.begin(), others.end());
        out << "tiptoe: left what the game did not write:";
        for (const std::string& name : others) out << " " << name;
        out << "\n";
    } else if (failed.empty()) {
        fs::remove(dataDir, ec);  // empty now; a folder that is not is left as it is
    }
    if (failed.empty()) return 0;
    out << "tiptoe: could not delete:";
    for (const std::string& f : failed) out << " " << f;
    out << "\n";
    return 1;
}

}  // namespace tiptoe
