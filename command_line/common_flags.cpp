/*
 * Reads the values of the flags shared by both programs. Each reader checks its text and writes it
 * into one field, or returns a message that names the flag and leaves that field as it was, except
 * readUpAxis. Vector targets are single bits of HWY_TARGETS, visited lowest bit first.
 * readSimdTarget picks one bit by its case-insensitive name, and capSimdTargets later disables
 * every bit below it. commonFlagsHelp builds the help text once and fills in the compiled targets
 * and this machine's memory ceiling.
 */
#include "command_line/common_flags.h"

#include <hwy/targets.h>

#include <cctype>

namespace rv {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // tolower with a negative char other than EOF is undefined, so each char goes through unsigned
    // char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The targets compiled in, best first (Highway gives better targets lower bits), comma-separated.
std::string compiledTargetNames() {
    std::string names;
    // targets & -targets isolates the lowest set bit, and targets &= targets - 1 clears it. For
    // 0b10110 the loop visits 0b10, then 0b100, then 0b10000, and stops at 0.
    for (std::int64_t targets = HWY_TARGETS; targets != 0; targets &= targets - 1)
        names += (names.empty() ? "" : ", ") + lowerCase(hwy::TargetName(targets & -targets));
    return names;
}

} // namespace

std::string readSimdTarget(std::string_view name, std::int64_t& target) {
    for (std::int64_t targets = HWY_TARGETS; targets != 0; targets &= targets - 1)
        if (lowerCase(hwy::TargetName(targets & -targets)) == lowerCase(name)) {
            target = targets & -targets;
            return {};
        }
    // An unknown name leaves `target` unchanged and lists only the names this build has.
    return "--simd-max: expected one of " + compiledTargetNames() + ", got '" + std::string(name) + "'";
}

// simdMax holds a single bit, so simdMax - 1 sets exactly the bits below it. For example, 0b1000 -
// 1 = 0b0111, which leaves that target and those with higher bits. The default of 0 disables
// nothing.
void capSimdTargets(const CommonOptions& options) {
    // Every better target has a lower bit; Highway keeps its baseline when nothing else is left.
    if (options.simdMax != 0) hwy::DisableTargets(options.simdMax - 1);
}

std::string readImportMemory(std::string_view text, ImportLimits& limits) {
    int mib = 0;
    if (std::string why = readWholeNumber("--import-memory", text, 64, maxImportMiB, mib); !why.empty()) return why;
    // The shift to bytes is done in 64 bits: 2048 MiB gives 2147483648, which is past the int
    // range. The cap of 1 << 20 MiB gives 2^40 bytes.
    limits.memoryBytes = static_cast<std::uint64_t>(mib) << 20;
    return {};
}

std::string readImportTime(std::string_view text, ImportLimits& limits) {
    float seconds = 0;
    if (std::string why = readFinite("--import-time", text, seconds); !why.empty()) return why;
    // readFinite accepts zero and negative values, so the range is checked here. 0.5 passes, while
    // 0 and 3601 are refused.
    if (seconds <= 0 || seconds > maxImportSeconds)
        return "--import-time: expected seconds above 0, at most " + std::to_string(maxImportSeconds) + ", got '" +
               std::string(text) + "'";
    limits.seconds = seconds;
    return {};
}

std::string readUpAxis(std::string_view text, std::optional<UpAxis>& up) {
    // `up` is assigned before the check, so a bad name clears any axis set by an earlier --up. The
    // line is still rejected.
    up = upAxisNamed(text);
    if (up) return {};
    return "--up: expected x, y, z, -x, -y or -z, got '" + std::string(text) + "'";
}

std::string readMaxMemory(std::string_view text, std::uint64_t& bytes) {
    int mib = 0;
    if (std::string why = readWholeNumber("--max-memory", text, minMemoryMiB, maxMemoryMiB, mib); !why.empty())
        return why;
    // At most 1 << 24 MiB, which is 2^44 bytes after the shift, well inside uint64.
    bytes = static_cast<std::uint64_t>(mib) << 20;
    return {};
}

std::string readBackground(std::string_view text, Background& background) {
    const std::optional<Background> named = backgroundNamed(text);
    // On a bad name, `background` keeps its earlier value.
    if (!named) return "--background: expected white, grey or black, got '" + std::string(text) + "'";
    background = *named;
    return {};
}

std::string_view commonFlagsHelp() {
    // The text is built on the first call only, so defaultMemoryCeiling is read once and shifted
    // from bytes to MiB. The static storage also keeps the returned string_view valid for the rest
    // of the program.
    static const std::string text = R"(  --threads N         threads drawing the software frame, 1 to 256, in bands
                      of rows; every count gives the same picture (default:
                      one per core); from 640 x 480 up the difference view
                      draws it on one fewer, beside the thread that feeds the
                      GL
  --no-simd           the software rasterizer shades one fragment at a time
                      with its scalar code instead of in vector lanes; the
                      picture is the same to the bit, only slower
  --simd-max TARGET   the best vector instruction set the software rasterizer
                      may pick, one of )" + compiledTargetNames() + R"(;
                      for tools that cannot run the best one, such as valgrind
                      on AVX-512 (avx3); same picture (default: the best this
                      CPU has)
  --model FILE        shows the model in FILE instead of the built-in square:
                      OBJ, PLY, STL, OFF, glTF 2.0, Collada, 3DS, FBX and the
                      other formats Assimp reads, with PNG, JPEG, TGA and BMP
                      textures; turned so its up axis (see --up) is +Z,
                      centred and scaled to a largest side of 1. A file that
                      cannot be shown ends the program with one line and
                      status 2
  --import-memory MIB memory the model's import may use, 64 to 1048576 MiB
                      (default: 2048)
  --import-time SECONDS
                      time the model's import may take, above 0 and at most
                      3600 (default: 20)
  --up AXIS           the model's axis that points up: x, y, z, -x, -y or -z,
                      a negative one written --up=-z (default: the one the
                      file states, or its format's convention: z for
                      Blender, trueSpace and Valve SMD files, else y)
  --max-memory MIB    memory this program may need for a model's scene and
                      its frames, estimated from the model before the scene
                      is built; a model over it is refused with status 2.
                      64 to 16777216 MiB (default: half the physical memory,
                      )" + std::to_string(defaultMemoryCeiling() >> 20) + R"( MiB here)
  --background white|grey|black
                      what both renderers clear to ('b' steps through them
                      in the viewer); a pixel counts as drawn by its depth,
                      so a white model on white still counts (default: white)
  --match-opengl      the software path shades as the OpenGL path does:
                      lighting per vertex where OpenGL lights, textures as
                      its GL_DECAL with its filtering and GL_CLAMP, no bump
                      map ('m' in the viewer); rows, spans and coverage stay
                      the software path's own
)";
    return text;
}

} // namespace rv
