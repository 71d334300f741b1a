/*
 * Takes a model file from path to scene in two phases. importModel first checks the file cheaply,
 * then runs the Assimp import in a capped child through runInChild, so a crash or hang there
 * cannot take the parent with it. buildLoadedModel weighs the imported model against the memory
 * budget before the scene is touched, then builds it. loadModel chains the two and skips the build
 * when the import fails. Paths and reasons pass through printable, so each error stays one line
 * prefixed with the file name.
 */
#include "model/load_model.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/assimp_import.h"
#include "model/model_scene.h"

namespace rv {

namespace {

// Reasons may come from the file or the child: keep them to one printable line.
std::string printable(std::string text) {
    constexpr std::size_t longest = 300;
    // A 500-character reason keeps its first 300 characters plus "...", so 303; the cut comes
    // before the scan, so only kept characters are checked.
    if (text.size() > longest) text = text.substr(0, longest) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// What can be said without starting the importer. The type is asked first:
// opening a FIFO for reading would wait for a writer.
std::string checkFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string("cannot open: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    // Opening after the type check turns a permission problem into a reason here without forking;
    // the descriptor is only a probe and is closed at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
    if (st.st_size == 0) return "the file is empty";
    return "";
}

void importer(const std::string& path, const StreamLimits& limits, ByteSink& sink,
              const std::function<void(float)>& progress) {
    try {
        writeImportedModel(sink, importWithAssimp(path, limits, progress));
    } catch (const ImportFailure& failure) {
        writeImportFailure(sink, failure.what());
    }
}

} // namespace

ImportResult importModel(const std::string& path, const ImportLimits& limits, const ImportProgress& progress) {
    ImportResult result;
    const std::string name = printable(path);
    if (std::string why = checkFile(path); !why.empty()) {
        result.error = name + ": " + why;
        return result;
    }
    ChildResult child = runInChild(
        [&](ByteSink& sink, const std::function<void(float)>& report) { importer(path, limits.stream, sink, report); },
        limits, progress);
    if (!child.ok) {
        // The child's reason can quote the file's content, so it is made printable like the path.
        result.error = name + ": " + printable(child.reason);
        return result;
    }
    result.model = std::move(child.model);
    return result;
}

ModelLoad buildLoadedModel(Scene& scene, const std::string& path, const ImportedModel& model,
                           std::optional<UpAxis> up, const SceneBudget& budget) {
    ModelLoad load;
    const std::string name = printable(path);
    // Before the scene takes any of it: a model that would take most of the
    // machine is refused while the machine is still usable.
    if (std::string why = checkSceneBudget(model, budget); !why.empty()) {
        load.error = name + ": " + why;
        return load;
    }
    try {
        // An explicit axis overrides the one the file declares.
        ModelLoad built = buildModelScene(scene, model, up.value_or(model.up));
        if (!built.error.empty()) {
            load.error = name + ": " + built.error;
            return load;
        }
        for (const std::string& w : built.warnings) load.warnings.push_back(name + ": " + printable(w));
        load.triangles = built.triangles;
        load.fileUp = model.up;
        load.texturesLoaded = built.texturesLoaded;
        load.texturesMissing = built.texturesMissing;
    } catch (const std::bad_alloc&) {
        // A half-built scene is cleared, so a failed build leaves nothing of the model behind.
        scene.reset();
        load.error = name + ": out of memory while building the scene";
    }
    return load;
}

ModelLoad loadModel(Scene& scene, const std::string& path, const ImportLimits& limits, const SceneBudget& budget,
                    std::optional<UpAxis> up) {
    ImportResult imported = importModel(path, limits);
    if (!imported.error.empty()) {
        ModelLoad load;
        load.error = std::move(imported.error);
        return load;
    }
    return buildLoadedModel(scene, path, imported.model, up, budget);
}

} // namespace rv
