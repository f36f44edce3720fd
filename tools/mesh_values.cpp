// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// mesh_values: every single-precision value the morph mesh hands to GL, for
// all 36 pairs of surface functions over a whole period of weights, as one
// binary stream; or, with --compare, how far another build's stream differs.
//
// One piece: one tool whose two modes share the walk over the period and the
// stream's encoding; split, the writer and the comparer could drift apart.
//
// The stream is what the exactness check digests (`mesh_values | sha256sum`):
// two builds that print the same digest hand GL the same bits. The values are
// the viewer's own GL calls: its drawMorphMesh (src/render/scene.cpp) runs on
// the browser build's GL layer (src/web), built here with no system GL, whose
// context keeps each vertex it is handed, with the normal current at it,
// instead of drawing it. For every pair
// (first 0..5 outermost, second 0..5) and every weight (0, the weights of the
// first 400 idle calls from start-up, then 1), it holds every cell of the grid
// in drawing order, each as 27 floats in the order of the GL calls: the facet
// normal, the four corners, the four outline corners. Each float is written as
// its IEEE bits, least significant byte first, so streams of different CPUs
// compare byte for byte.
//
// Usage: mesh_values > FILE          (refuses to write to a terminal)
//        mesh_values --compare FILE  (FILE: another build's stream, e.g. <(...))
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/view_state.h"
#include "geometry/surface.h"
#include "render/scene.h"
#include "web/backend.h"
#include "web/gl_context.h"

// GLUT as the recording needs it: no window, and drawMorphMesh neither
// swaps nor writes; but its file's other functions name these.
extern "C" {
extern void* const glutBitmap8By13;
void* const glutBitmap8By13 = nullptr;
void glutSwapBuffers() {}
void glutBitmapCharacter(void* /*font*/, int /*character*/) {}
}

namespace morph {
namespace {

constexpr int kIdleCalls = 400;  // one period of the weight, from start-up
constexpr std::size_t kValuesPerCell = 27;
constexpr std::size_t kBytesPerCell = kValuesPerCell * sizeof(std::uint32_t);

// The weights a whole period shows: the two ends, and what the idle handler
// stores on each of its first calls after start-up.
std::vector<float> periodWeights() {
    std::vector<float> weights{0.0F};
    restoreIdleState({0.0F, 0.0F});  // start-up's
    for (int call = 0; call < kIdleCalls; ++call) {
        advanceMorph();
        weights.push_back(viewState().morphWeight);
    }
    weights.push_back(1.0F);
    return weights;
}

using CellValues = std::array<float, kValuesPerCell>;

// A back end that is never asked to draw: the context only records.
class RecordOnly final : public web::Backend {
public:
    bool create(int /*width*/, int /*height*/, const web::GlState& /*state*/) override { return false; }
    void resize(int /*width*/, int /*height*/) override {}
    void forget() override {}
    void draw(const web::Pieces& /*pieces*/) override {}
    void present() override {}
    void clear(unsigned int /*mask*/) override {}
    void setClearColour(const web::Colour& /*colour*/) override {}
    void enableDepthTest() override {}
};

// A cell as drawMorphMesh hands it to GL: a quad under the facet's normal,
// then a line loop of the lifted corners.
constexpr std::size_t kVerticesPerCell = 8;

// The vertices drawMorphMesh hands to GL for the blend of FIRST and SECOND
// at WEIGHT, as the viewer's state selects it; exits if they are not cells
// of a quad and a line loop, which would make the stream mean something else.
const std::vector<web::SpecifiedVertex>& meshVertices(int first, int second, float weight) {
    static RecordOnly backend;
    static web::GlContext context(backend);
    static std::vector<web::SpecifiedVertex> room(kVerticesPerCell * 64 * 64);
    static std::vector<web::SpecifiedVertex> vertices;
    web::makeCurrent(&context);
    web::VertexRecord record{room.data(), room.size(), 0};
    context.recording = &record;
    selectPair(first, second);
    drawAtWeight(weight, drawMorphMesh);
    context.recording = nullptr;
    web::makeCurrent(nullptr);
    const auto quads = static_cast<float>(web::Primitive::Quads);
    const auto loops = static_cast<float>(web::Primitive::LineLoop);
    bool cells = record.count % kVerticesPerCell == 0 && record.count < room.size();
    for (std::size_t i = 0; cells && i < record.count; ++i) {
        cells = room[i].primitive == (i % kVerticesPerCell < 4 ? quads : loops);
    }
    if (!cells) {
        std::fprintf(stderr,
                     "mesh_values: drawMorphMesh handed GL %zu vertices, not cells of a quad and a loop\n",
                     record.count);
        std::exit(2);
    }
    vertices.assign(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(record.count));
    return vertices;
}

// Calls visit(first, second, weight, cellIndex, values) for the whole
// stream, in order.
template <typename Visitor>
void forEachCellOfThePeriod(Visitor&& visit) {
    const std::vector<float> weights = periodWeights();
    for (int first = 0; first < kSurfaceFunctionCount; ++first) {
        for (int second = 0; second < kSurfaceFunctionCount; ++second) {
            for (const float weight : weights) {
                const std::vector<web::SpecifiedVertex>& vertices = meshVertices(first, second, weight);
                for (std::size_t cell = 0; cell * kVerticesPerCell < vertices.size(); ++cell) {
                    const web::SpecifiedVertex* v = &vertices[cell * kVerticesPerCell];
                    CellValues values{v[0].normal[0], v[0].normal[1], v[0].normal[2]};
                    for (std::size_t i = 0; i < kVerticesPerCell; ++i) {
                        values[3 + 3 * i] = v[i].x;
                        values[4 + 3 * i] = v[i].y;
                        values[5 + 3 * i] = v[i].z;
                    }
                    visit(first, second, weight, cell, values);
                }
            }
        }
    }
}

std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits) {
    float f = 0.0F;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void encode(const CellValues& values, unsigned char* out) {
    for (const float value : values) {
        const std::uint32_t bits = bitsOf(value);
        for (int byte = 0; byte < 4; ++byte) {
            *out++ = static_cast<unsigned char>(bits >> (8 * byte));
        }
    }
}

std::uint32_t decode(const unsigned char* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8U |
           static_cast<std::uint32_t>(in[2]) << 16U | static_cast<std::uint32_t>(in[3]) << 24U;
}

// Distance in units in the last place between two finite floats of any sign.
double ulpsBetween(float a, float b) {
    const auto ordered = [](float f) {
        const auto bits = static_cast<std::int64_t>(bitsOf(f));
        return (bits & 0x80000000) != 0 ? 0x80000000 - bits : bits;
    };
    return std::fabs(static_cast<double>(ordered(a) - ordered(b)));
}

#ifdef __EMSCRIPTEN__
// Under Node.js, Emscripten's C library takes every standard stream for a
// terminal; Node.js itself knows (asked without touching process.stdout,
// which would make a pipe non-blocking, and writes then fail with EAGAIN).
EM_JS(int, standardOutputIsTerminal, (), { return require("tty").isatty(1) ? 1 : 0; });
#else
int standardOutputIsTerminal() {
    return isatty(STDOUT_FILENO);
}
#endif

int writeStream() {
    if (standardOutputIsTerminal() != 0) {
        std::fputs("mesh_values: the stream is binary; pipe it, e.g. into sha256sum\n", stderr);
        return 2;
    }
#ifdef _WIN32
    // Windows opens standard output in text mode, which writes every 0x0A
    // byte of the stream as 0x0D 0x0A.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1) {
        std::perror("mesh_values: standard output");
        return 2;
    }
#endif
    std::array<unsigned char, kBytesPerCell> buffer{};
    bool ok = true;
    forEachCellOfThePeriod([&](int, int, float, std::size_t, const CellValues& cell) {
        encode(cell, buffer.data());
        ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), stdout) == buffer.size();
    });
    if (std::fflush(stdout) != 0 || !ok) {
        std::perror("mesh_values: writing the stream");
        return 1;
    }
    return 0;
}

const char* const kValueNames[kValuesPerCell] = {
    "normal.x", "normal.y", "normal.z", "p00.x",  "p00.y",  "p00.z",  "p01.x",  "p01.y",  "p01.z",
    "p11.x",    "p11.y",    "p11.z",    "p10.x",  "p10.y",  "p10.z",  "p00'.x", "p00'.y", "p00'.z",
    "p01'.x",   "p01'.y",   "p01'.z",   "p11'.x", "p11'.y", "p11'.z", "p10'.x", "p10'.y", "p10'.z"};

// Compares this build's values with the stream in `path`, value by value, and
// prints how many differ and by how much. Exit status 0 when all are equal,
// 1 when some differ, 2 when the stream cannot be read or has another length.
int compareWith(const char* path) {
    std::FILE* other = std::fopen(path, "rb");
    if (other == nullptr) {
        std::perror(path);
        return 2;
    }
    std::size_t values = 0;
    std::size_t differing = 0;
    double largest = 0.0;
    double largestUlps = 0.0;
    bool truncated = false;
    std::array<unsigned char, kBytesPerCell> buffer{};
    forEachCellOfThePeriod(
        [&](int first, int second, float weight, std::size_t cell, const CellValues& mine) {
            values += mine.size();
            if (truncated || std::fread(buffer.data(), 1, buffer.size(), other) != buffer.size()) {
                truncated = true;
                return;
            }
            for (std::size_t i = 0; i < mine.size(); ++i) {
                const float theirs = floatOf(decode(&buffer[4 * i]));
                if (bitsOf(theirs) != bitsOf(mine[i])) {
                    const double difference =
                        std::fabs(static_cast<double>(theirs) - static_cast<double>(mine[i]));
                    const double ulps = ulpsBetween(theirs, mine[i]);
                    if (differing < 20) {
                        std::printf(
                            "pair %d+%d weight %.9g cell %zu %-7s here %.9g there %.9g (%.3g, %.0f ulp)\n",
                            first, second, static_cast<double>(weight), cell, kValueNames[i],
                            static_cast<double>(mine[i]), static_cast<double>(theirs), difference, ulps);
                    }
                    ++differing;
                    largest = std::fmax(largest, difference);
                    largestUlps = std::fmax(largestUlps, ulps);
                }
            }
        });
    const bool longer = !truncated && std::fgetc(other) != EOF;
    std::fclose(other);
    if (truncated || longer) {
        std::printf("the other stream is %s than this build's %zu values\n", truncated ? "shorter" : "longer",
                    values);
        return 2;
    }
    std::printf("%zu of %zu values differ", differing, values);
    if (differing > 0) {
        std::printf("; the largest difference is %.3g (%.0f ulp)", largest, largestUlps);
    }
    std::printf("\n");
    return differing == 0 ? 0 : 1;
}

}  // namespace
}  // namespace morph

int main(int argc, char** argv) {
    if (argc == 1) {
        return morph::writeStream();
    }
    if (argc == 3 && std::strcmp(argv[1], "--compare") == 0) {
        return morph::compareWith(argv[2]);
    }
    std::fputs("usage: mesh_values > FILE\n       mesh_values --compare FILE\n", stderr);
    return 2;
}
