// The Recorder pane's overlays: its seven option menus, with the values the
// pane holds for a gesture.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kMenus[]{
    {
        .what = "the record source menu",
        .id = "recordsourcemenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordsourcemenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordsourcemenu", &App::setRecordSource); },
        .flush = [](App& a) { a.flushRecorderWrite(); },
    },
    {
        .what = "the record size menu",
        .id = "recordsizemenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordsizemenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordsizemenu", &App::setRecordSize); },
    },
    {
        .what = "the record shape menu",
        .id = "recordshapemenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordshapemenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordshapemenu", &App::setRecordShape); },
    },
    {
        .what = "the record quality menu",
        .id = "recordqualitymenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordqualitymenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordqualitymenu", &App::setRecordQuality); },
    },
    {
        .what = "the record motion menu",
        .id = "recordmotionmenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordmotionmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordmotionmenu", &App::setRecordMotion); },
    },
    {
        .what = "the window recording size menu",
        .id = "recordwindowsizemenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordwindowsizemenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordwindowsizemenu", &App::setRecordWindowSize); },
    },
    {
        .what = "the window recording quality menu",
        .id = "recordwindowqualitymenu",
        .open = [](const App& a) { return a.recorderMenuOpen("recordwindowqualitymenu"); },
        .process = [](App& a, rl::Rectangle) { a.processRecorderMenu("recordwindowqualitymenu", &App::setRecordWindowQuality); },
    },
};

}  // namespace

constinit const overlayGroup kRecorderOverlays{kMenus};

}  // namespace app
