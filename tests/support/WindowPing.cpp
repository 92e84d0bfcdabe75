/*
 * Measures how long the program's window takes to answer _NET_WM_PING, a message that a client
 * sends back to the root window once it handles its events. WindowPing finds the window and holds
 * an X connection of its own; Ask returns one time in milliseconds, or -1. RepeatedPing does this
 * in a thread and gathers the answers until it is stopped.
 */
#include "support/WindowPing.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

WindowPing::WindowPing(pid_t pid)
{
    // The window may not be shown yet; xdotool's own --sync looks only
    // every half second, which would miss the start of a short run.
    const std::string search
        = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Veltrane$' 2>/dev/null";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (window == 0 && std::chrono::steady_clock::now() < limit) {
        if (FILE* found = popen(search.c_str(), "r")) {
            if (std::fscanf(found, "%lu", &window) != 1)
                window = 0;
            pclose(found);
        }
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    display = XOpenDisplay(nullptr);
    if (display != nullptr)
        // The answer goes to the root window, for the window manager.
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
}

WindowPing::~WindowPing()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

double WindowPing::Ask()
{
    if (display == nullptr || window == 0)
        return -1;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // Each question carries a new number, so a late answer to an earlier one is not taken for this
    // one's.
    const long token = ++asked;
    XEvent question {};
    question.xclient.type = ClientMessage;
    question.xclient.window = window;
    question.xclient.message_type = protocols;
    question.xclient.format = 32;
    question.xclient.data.l[0] = static_cast<long>(ping);
    question.xclient.data.l[1] = token;
    question.xclient.data.l[2] = static_cast<long>(window);
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(display, window, False, NoEventMask, &question);
    // XSendEvent only queues the request; without the flush it could stay in the buffer while the
    // time runs.
    XFlush(display);
    const auto deadline = start + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols
                && event.xclient.data.l[0] == static_cast<long>(ping) && event.xclient.data.l[1] == token)
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
        // Waits only once no event is queued, and for 10 ms at most, so that the deadline is
        // checked regularly.
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 10);
    }
    return -1;
}

// The WindowPing is made inside the thread, so the search for the window does not hold up the
// caller.
RepeatedPing::RepeatedPing(pid_t pid, std::chrono::milliseconds interval)
    : thread([this, pid, interval] {
        WindowPing ping(pid);
        while (asking) {
            answers.push_back(ping.Ask());
            std::this_thread::sleep_for(interval);
        }
    })
{
}

RepeatedPing::~RepeatedPing()
{
    Stop();
}

std::vector<double> RepeatedPing::Stop()
{
    asking = false;
    // The thread appends to `answers` without a lock, so it must have ended before they are read.
    // After a first Stop it is no longer joinable, which lets the destructor call Stop again.
    if (thread.joinable())
        thread.join();
    return answers;
}
