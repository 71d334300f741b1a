/*
 * Turns a texture path as a model file writes it into paths to try beside the model, and finds a
 * file whose name differs only in letter case.
 */
#include "model/texture_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace rv {

std::vector<std::string> textureCandidates(const std::string& modelPath, const std::string& written) {
    std::string path = written;
    // Backslashes become slashes so paths written with either separator split the same way.
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = modelPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : modelPath.substr(0, slash + 1);
    // A leading slash or a drive letter such as "C:" marks the path absolute.
    const bool absolute = path.starts_with('/') || (path.size() > 1 && path[1] == ':');
    const std::size_t last = path.find_last_of('/');
    const std::string name = last == std::string::npos ? path : path.substr(last + 1);

    std::vector<std::string> candidates;
    // A relative path is tried beside the model first, then its bare name; an absolute one only by
    // name. With "dir/a.obj" and "tex\b.png": "dir/tex/b.png", then "dir/b.png".
    if (!absolute && !path.empty()) candidates.push_back(folder + path);
    if (!name.empty() && (absolute || name != path)) candidates.push_back(folder + name);
    return candidates;
}

std::optional<std::string> matchIgnoringCase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A path that exists needs no match, and nothing is returned.
    if (fs::exists(path, ec)) return std::nullopt;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Of several matches the smallest name wins, so the choice does not depend on directory
        // order.
        if (same(entry, name) && (!found || entry < *found)) found = entry;
    }
    if (!found) return std::nullopt;
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + *found;
}

} // namespace rv
