/*
 * Decides whether the assets need a full check before play, and remembers a passed one.
 * AssetFingerprint describes the folder and the running program as text, and CheckAssetsForPlay
 * compares that text with the pass file, running the validator when they differ. An empty
 * fingerprint means "cannot tell": it never matches and is never stored.
 */
#include "app/asset_check.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/assets.h"
#include "platform/data_dir.h"
#include "sim/validate.h"

namespace tessel {
namespace fs = std::filesystem;

namespace {

// A file whose size or time cannot be read adds no line, so the text differs from one taken when
// it could be read.
void AddFileLine(std::vector<std::string>& lines, const std::string& name, const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return;
    std::ostringstream line;
    // Whole nanoseconds: the file clock's own count is 128 bits wide in some standard libraries.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    line << name << '\t' << size << '\t' << ns.count();
    lines.push_back(line.str());
}

}  // namespace

std::string AssetFingerprint(const fs::path& assetsRoot) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsRoot, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        AddFileLine(lines, it->path().lexically_relative(assetsRoot).generic_string(), it->path());
    }
    if (ec) return {};  // an unreadable folder is never taken for a checked one
    // Directory iteration has no fixed order; without sorting, the same files could give a
    // different text on the next start.
    std::sort(lines.begin(), lines.end());
    // A new build may check more than the one that passed these files.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    AddFileLine(lines, "program " + self.string(), self);
    // The root comes first, so a pass for one folder does not stand for a copy elsewhere.
    std::string text = assetsRoot.string() + '\n';
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

AssetCheckResult CheckAssetsForPlay(const fs::path& assetsRoot, const fs::path& passFile,
                                    std::ostream& report) {
    // Taken before the validator runs: a file changed during the check no longer matches the
    // stored text, so the next start checks again.
    const std::string fingerprint = AssetFingerprint(assetsRoot);
    std::error_code ec;
    std::string passed;
    if (!fingerprint.empty() && !passFile.empty() && engine::ReadWholeFile(passFile, passed) &&
        passed == fingerprint)
        return {0, true};
    AssetCheckResult result;
    result.status = RunValidate(assetsRoot, {}, report);
    if (passFile.empty() || fingerprint.empty()) return result;
    if (result.status != 0) {
        fs::remove(passFile, ec);
        return result;
    }
    // Written whole then renamed, so a half-written pass is never read.
    CreatePrivateDirectories(passFile.parent_path(), ec);
    const fs::path partial = passFile.string() + ".part";
    {
        // Binary mode keeps the bytes exactly as they will be compared. The enclosing block closes
        // the stream before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << fingerprint;
        if (!out) {
            fs::remove(partial, ec);
            return result;
        }
    }
    fs::rename(partial, passFile, ec);
    // Failing to store the pass does not change the result; it only costs another full check next
    // time.
    if (ec) fs::remove(partial, ec);
    return result;
}

}  // namespace tessel
