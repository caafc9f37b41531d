// Launches a program and watches its window on the X screen the way a person
// in front of it would: when the window is mapped, when it first shows
// anything but black, and, when asked, when one of its pixels first reaches
// a colour (each of red, green and blue at least that of RRGGBB). Times are
// seconds since the launch.
//
//   window_probe [--log FILE] [--at X,Y --at-least RRGGBB] [--timeout SECONDS]
//                -- PROGRAM [ARG...]
//
// Prints "pid N" at once, then "mapped S", "picture S" and "colour S" as each
// happens, and exits with 0 once the last one asked for has been seen; the
// program goes on running (the caller ends it by its pid). The program's own
// output goes to FILE (default /dev/null). Needs DISPLAY and an X screen on
// which no other window gets mapped meanwhile (a fresh Xvfb).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string log = "/dev/null";
    std::optional<std::pair<int, int>> at;
    std::uint32_t atLeast = 0;
    double timeout = 30;
    std::vector<char*> command;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: window_probe [--log FILE] [--at X,Y --at-least RRGGBB]\n"
                 "                    [--timeout SECONDS] -- PROGRAM [ARG...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usage();
        const char* value = argv[++i];
        if (arg == "--log") {
            o.log = value;
        } else if (arg == "--at") {
            int x = 0, y = 0;
            if (std::sscanf(value, "%d,%d", &x, &y) != 2) usage();
            o.at = std::make_pair(x, y);
        } else if (arg == "--at-least") {
            o.atLeast = std::uint32_t(std::strtoul(value, nullptr, 16));
        } else if (arg == "--timeout") {
            o.timeout = std::atof(value);
        } else {
            usage();
        }
    }
    for (++i; i < argc; ++i) o.command.push_back(argv[i]);
    if (o.command.empty()) usage();
    o.command.push_back(nullptr);
    return o;
}

pid_t launch(const Options& o) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(o.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execvp(o.command[0], o.command.data());
        std::perror("window_probe: exec");
        _exit(127);
    }
    return pid;
}

// The window's pixels as 0xRRGGBB, row by row; empty while it cannot be read
// (not viewable yet).
std::vector<std::uint32_t> pixels(xcb_connection_t* c, xcb_window_t window, int w, int h) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, w, h, ~0u), nullptr);
    std::vector<std::uint32_t> out;
    if (!reply) return out;
    const int length = xcb_get_image_data_length(reply);
    // 24- and 32-bit visuals both come as 32 bits a pixel.
    if (length >= w * h * 4) {
        const std::uint8_t* data = xcb_get_image_data(reply);
        out.resize(std::size_t(w) * h);
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint32_t p;
            std::memcpy(&p, data + i * 4, 4);
            out[i] = p & 0xFFFFFF;
        }
    }
    std::free(reply);
    return out;
}

// Every channel of `a` at least that of `b`.
bool reaches(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (((a >> shift) & 0xFF) < ((b >> shift) & 0xFF)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_probe: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(o);
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::printf("pid %d\n", int(pid));
    std::fflush(stdout);

    xcb_window_t window = 0;
    int w = 0, h = 0;
    bool picture = false;
    while (since() < o.timeout) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "window_probe: the program ended (status %d)\n", status);
            return 1;
        }
        if (!window) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY && !window) {
                    window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                    std::printf("mapped %.3f\n", since());
                    std::fflush(stdout);
                }
                std::free(e);
            }
            if (!window) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                continue;
            }
            xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            if (!g) return 1;
            w = g->width;
            h = g->height;
            std::free(g);
        }
        const std::vector<std::uint32_t> p = pixels(c, window, w, h);
        if (p.empty()) continue;
        if (!picture) {
            // Anything but black on a grid of every eighth pixel.
            for (int y = 0; y < h && !picture; y += 8) {
                for (int x = 0; x < w && !picture; x += 8)
                    picture = !reaches(0x101010, p[y * w + x]);
            }
            if (picture) {
                std::printf("picture %.3f\n", since());
                std::fflush(stdout);
                if (!o.at) return 0;
            }
        }
        if (picture && o.at) {
            const auto [x, y] = *o.at;
            if (x >= 0 && y >= 0 && x < w && y < h && reaches(p[y * w + x], o.atLeast)) {
                std::printf("colour %.3f\n", since());
                return 0;
            }
        }
    }
    std::fprintf(stderr, "window_probe: timed out after %.0f s\n", o.timeout);
    return 1;
}
