// Where Qt does not do what the program needs, each way round it in one function of its own.
//
// Every function says what Qt does wrong, the Qt versions it was seen on (6.4 on Debian 12, 6.8 on
// Debian 13, 6.11 on Debian testing), the test that fails when the workaround stops holding, and
// what would retire it.
// Only Qt and the C library are used here, so the artwork library can call these as well as the
// controls.
#pragma once

#include <QAccessible>
#include <QByteArray>
#include <QString>

#include <functional>

class QLineEdit;
class QMenu;
class QMessageLogContext;
class QWidget;

namespace qtworkarounds {

// Qt's log is the only account it gives of a display platform that could not start: which plugin
// was not found is only said in the text "Could not find the Qt platform plugin "name" in ...",
// and Qt's Wayland client reports its failed connection ("Failed to create wl_display") without
// the qt.qpa category the other platform messages carry. Seen on 6.4 and 6.8.
// Shown by WithoutADisplay.TheProgramSaysWhatIsMissingInOneLineAndFails and
// WaylandOutOfReach.WithAnXServerTheWindowOpensThereWithoutAWord (e2etests).
// Retired by a Qt that tells a program which platforms failed and why other than in its log.
struct PlatformMessage {
    // The message is one of the platform's own about its start, which the program keeps quiet.
    bool aboutPlatform = false;
    // The plugin the message says Qt could not find; empty when it names none.
    QString missingPlugin;
};
PlatformMessage ReadPlatformMessage(const QMessageLogContext& context, const QString& message);

// Qt's accessibility bridge tells a reader only of a control's "showing" state changing; a reader
// that keeps the states it has read also needs "visible". The signal goes out on the bridge's own
// connection, which Qt names "a11y", with the path the bridge gives the object, since a reader
// knows an object by the connection its events come on. Without that connection (no reader,
// another platform) nothing is sent. The bridge's silence and its connection's name are as seen
// on 6.4, 6.8 and 6.11 (which sends its events in AT-SPI's newer form, with a set of properties,
// and still no "visible").
// Shown by AtSpi.EachScreenOffersWhatItShowsAndSaysSoWhenItChanges (atspitests).
// Retired by a bridge that signals "visible" along with "showing".
void TellReadersVisible(QWidget* control, bool on);

// Qt lists the fonts afresh, and drops the fallbacks it chose from the fonts it knew before, only
// when an application font goes away; a change of fontconfig's current configuration goes
// unnoticed. So a second copy of a font it has, anyFont, is added to be taken away at once; the
// copy is read in place, not duplicated. Seen on 6.4 and 6.8.
// Shown by FontFallback.EntryFieldShowsACharacterTheCarriedFontsLack and
// FontFallback.ErrorBoxShowsACharacterTheCarriedFontsLack (fallbacktests).
// Retired by a public Qt call that has the font database read again.
void ListFontsAgain(const QByteArray& anyFont);

// FreeType reads its TrueType interpreter from FREETYPE_PROPERTIES once, as Qt first starts it,
// and Qt offers no other way to choose it. The default interpreter leaves the stems where the
// outline puts them, half way across two pixels at the window's sizes; the classic one (35)
// snaps them to whole pixels. startFreeType must be what first starts FreeType, which
// registering the first font does; the setting is taken back at once so that no program started
// from here inherits it, and one the user made is left as it is. Seen on 6.4 and 6.8.
// Shown by Look.SmallTextsAreDrawnCrispNotGrey and
// Look.LettersOfAWordStandEvenlyAndSpacesSetWordsApart (uitests).
// Retired by a Qt font setting for the TrueType interpreter.
void WithClassicTrueTypeInterpreter(const std::function<void()>& startFreeType);

// QLineEdit keeps this much room, a private constant of its own, on either side of the text
// inside its text margins and tells no one: the field sets its margins less this to put the text
// where it wants it, and its accessible face adds it to find where each character lies. Seen on
// 6.4 and 6.8.
// Shown by Look.EveryTwoCharacterTextShowsWholeInTheEntryFieldBesideTheCaret (uitests).
// Retired by a QLineEdit that lets its text margins alone place the text.
constexpr int LineEditMargin() {
    return 2;
}

// A line edit keeps the line it laid out with a missing glyph after the fonts that draw it came
// in; it lays the line out again only after a change of font, which is sent to it here. Seen on
// 6.4 and 6.8.
// Shown by FontFallback.EntryFieldShowsACharacterTheCarriedFontsLack (fallbacktests), where the
// typed character must show as the one set by the program does.
// Retired by a QLineEdit that lays its text out again when the application's fonts change.
void LayOutAgainWithNewFonts(QLineEdit& edit);

// The paste of a line edit's standard context menu is made to call paste instead of the line
// edit's own. Qt 6.4 connects it by the slot's name, 6.8 by the member function, so both are
// tried.
// Shown by PrintableOnly.KeepsThePrintableRestWithinTheLimit, "the menu's paste" (uitests).
// Retired by a QLineEdit that lets a subclass see pasted text before it goes in; the connection
// by name goes with Qt 6.4.
void ReplaceMenuPaste(QMenu& menu, QLineEdit& edit, const std::function<void()>& paste);

// A widget that lets go of the keyboard with clearFocus() as it hides is announced on the
// accessibility bus as having gained focus, and a screen reader then reads the hidden widget out
// on a screen that does not show it. Its window takes the keys instead, which reach it all the
// same. Seen on 6.4.
// Shown by AtSpi.EachScreenOffersWhatItShowsAndSaysSoWhenItChanges (atspitests) and
// Edit.HiddenLetsGoOfTheKeysAndShownTakesThemBack (uitests).
// Retired by a Qt whose clearFocus() announces no focus for the widget that loses it.
void HandKeysToWindow(QWidget& control);

// Qt's Wayland window applies the window's shape once more as it maps, without the scale factor;
// set again once it is mapped, the shape is in device pixels as it must be. Call as window
// shows. Seen on 6.4 and 6.8.
// Shown by OnWayland.OnlyThePanelsShowAndTakeThePointer at scale 2 (wltests).
// Retired by a Wayland window that maps with the shape in device pixels.
void SetMaskAgainOnceMapped(QWidget& window);

// Qt hands a pointer event to the control under its position in window pixels, which it rounds
// to the nearest whole one (6.4): between whole scales and at 2, the device pixels at a box's
// edges go to the neighbour or to none, and at 2 every box takes the pointer a device pixel up
// and to the left of where it is drawn. 6.8 and 6.11 compare the position unrounded, and a box
// ends for them where its last window pixel begins, so the device pixels inside that pixel go
// to none. A control that reads the position it is given rounds it again. The screen fills each
// window pixel on the device pixels between its edges rounded to the nearest device pixel, so
// each event is given the corner of the window pixel the device pixel under the pointer is drawn
// for, which every rounding and comparison reads as that pixel. Call once the window exists.
// Shown by DevicePixels.EachFieldTakesThePointerAndTheClickOnItsFirstAndLastDevicePixels and
// DevicePixels.EachButtonTakesThePointerAndTheClickOnItsFirstAndLastDevicePixels (uitests, at
// 1.5, 1.75 and 2 on 6.4, at every scale on 6.11) and
// DesktopScales/AtScale.TheShapeHoldsTheDrawnPixelsAndEachControlTheClicksOnItsEdges (e2etests).
// Retired by a Qt that hands the pointer to the control drawn under it.
void RoutePointerByDevicePixel(QWidget& window);

// Qt's own textAtOffset, which an accessible text inherits, never returns for a word or a sentence
// at the end of the text: its search for the item's end runs on past the text, and the program
// hangs at full load. A reader asks just that after each typed character (Orca's word echo, its
// Ctrl+Left and Ctrl+Right). Qt's textBeforeOffset and textAfterOffset give start offsets of -1
// inside the text. So the three are answered here, in at most one step per boundary of the text;
// an offset of -1 stands for the text's end and -2 for the caret, as Qt's interface has it, and
// another outside the text is an error (both offsets -1). Seen on 6.4 and 6.8; 6.11 returns, but
// with no word at the end of the text.
// Shown by Accessibility.TheFieldAnswersEveryTextQuery (uitests) and
// AtSpi.TheFieldAnswersEveryTextQueryAtOnce (atspitests).
// Retired by a Qt whose default text queries end for every boundary and offset, on every version
// the program builds on.
enum class TextItem { At, Before, After };
QString TextAround(const QString& text, int offset, int caret,
                   QAccessible::TextBoundaryType boundary, TextItem item, int* startOffset,
                   int* endOffset);

// Qt's accessibility bridge passes some calls on unchecked, and one call from any reader crashes
// the program, freezes it or takes all its memory. EditableText's CutText and DeleteText, sent to
// an object without editable text (the window, a button), have the bridge cut the object's value
// by the raw range, and (0, -2147483648) reads four gigabytes past it; InsertText sizes the text
// to the length it is sent, so a length beyond the text brings stale memory into the field and a
// huge one takes gigabytes; Text's GetRangeExtents steps through every offset up to the end it is
// sent, and at 2147483647 never stops. It reads each call's arguments by their place, unchecked,
// so a call one argument short reads past them and crashes it, and a property is read by making
// its name into a call, so that reading the name of a method runs the method without arguments.
// It has no Properties.GetAll (busctl and gdbus introspect read every property so, and crashed
// it), answers GetBoundedRanges with a type it cannot send and the setting of the application's
// id not at all, and gives the first byte of a character for its code. Once the bridge is
// registered its handler is wrapped: a call is let through only to a method of AT-SPI with the
// arguments that method takes (AtSpiCalls.h), and a property only by a name that is one;
// editing calls to an object without editable text are refused, offsets and lengths are held
// to the text before the bridge sees them, and the calls it answers wrongly are answered here.
// Call once the application object is made and the accessibility bus chosen: on 6.11 this
// starts Qt's accessibility. Seen on 6.4; the bridge handles these calls the same way in 6.8
// and 6.11.
// Shown by AtSpi.NoCallCrashesFreezesOrBloatsTheGame,
// AtSpi.ACallWhoseArgumentsDoNotMatchItsMethodIsRefused,
// AtSpi.ACallForWhatTheObjectDoesNotOfferIsAnsweredAtOnce, AtSpi.TheCharacterAtAnOffsetIsItsCode
// and AtSpi.StandardToolsReadTheGamesObjects (atspitests).
// Retired by a bridge that checks what it is sent, on every version the program builds on.
void CheckAccessibilityCalls();

// Qt reaches the session bus, and the accessibility bus through it, from the first accessible
// name a control is given, and waits for each bus without end: under a bus that takes the
// connection and never answers, the window never shows. So the buses are tried here first, from
// a thread of their own, for at most milliseconds each; one that has not answered by then is
// left to itself. Seen on 6.4; on 6.8 Qt reads the bus the X server advertises while the
// application object is made, so that one is tried before as well.
// Shown by SilentBus.TheWindowShowsAndAccessibilityStaysOff (e2etests).
// Retired by a Qt that gives up on a bus that does not answer.
struct BusAnswer {
    bool answered = false;
    // The accessibility bus the session bus names, when asked and it names one.
    QByteArray accessibilityBus;
};
BusAnswer AskBus(const QByteArray& address, bool forAccessibilityBus, int milliseconds);

// Call before anything reads the environment. Values that Qt, or a library under it, cannot
// start on, each seen on 6.4: a display's screen number below 0 (":0.-1", ":0.2147483648")
// crashes Qt's X11 platform as it lists the screens; a scale factor (QT_SCALE_FACTOR, or a
// screen's in QT_SCREEN_SCALE_FACTORS) of 0, not finite or huge leaves Qt without a window, or
// with one of gigabytes, and one below 0 mirrors the window to tens of thousands of pixels,
// where one Qt reads no number in ("1,25") it passes over, and so does the program; fontconfig
// reads a FONTCONFIG_FILE to its end, and a device never ends nor a pipe without a writer; with
// fewer than some 20 files GLib ends the program with a trap and Qt names a plugin it could not
// open as missing; with too little memory for a thread Qt's D-Bus waits for ever for the thread it
// could not start, also where a large stack limit under a limit on the address space gives each
// thread that much (threads started then take the 8 MB the limit has by default); and
// QT_QPA_PLATFORM of separators alone has Qt try nothing. Each of these comes
// back as the line that says what is wrong, or empty. A soft limit too low is raised as far as the
// hard one allows, and a WAYLAND_SOCKET that is no socket is dropped, so that Qt's Wayland platform
// does not take it and fail, and the display is sought as for any Wayland display out of reach. The
// test holds on 6.8 and 6.11 as well. Shown by
// UnusableEnvironment.EndsInOneLineThatNamesWhatIsWrong and
// UnusableEnvironment.WhatCanBeDoneWithoutIsIgnored (e2etests).
// Retired, value by value, by a Qt that refuses what it cannot start on in a word of its own.
QString UnusableEnvironment();

// Call once the application object exists. A platform without a screen (linuxfb with no
// framebuffer) starts, and Qt aborts as the first window is made; the line that says so, or
// empty. Seen on 6.4.
// Shown by UnusableEnvironment.EndsInOneLineThatNamesWhatIsWrong (e2etests).
// Retired by a Qt whose platforms fail to start where they have no screen.
QString PlatformWithoutScreen();

// Call before the application object exists. Qt picks its platform theme from the kind of desktop
// it runs on (XDG_CURRENT_DESKTOP and its kin), and GTK's alone costs a large part of the start;
// the game draws every pixel itself and follows no theme, so the hints are taken away and Qt
// takes its plain built-in theme. A theme the user names in QT_QPA_PLATFORMTHEME is still
// honoured. Seen on 6.4 and 6.8.
// No test of the window shows it; bench/run's start time does.
// Retired by a Qt setting for the plain theme that still gives way to the user's choice.
void KeepToTheBuiltInTheme();

// Call first in main. Qt's start-up leaves large passing buffers behind it (pictures unpacked
// before they are read, the window rendered once for its shape); the first one freed would raise
// the C library's threshold for giving freed memory straight back, and the heap would keep what
// the others leave. Held at its default, it does not. Seen with the C libraries of Debian 12 and
// 13, under Qt 6.4 and 6.8.
// No test of the window shows it; bench/run's heap kept after start-up does.
// Retired by a start-up that frees no buffer larger than the threshold's default.
void KeepReturningLargeBuffers();

// Qt's raster engine hands every blend of 96 lines or more to a pool of threads and waits for
// it to finish. For a window of this size that costs more than it saves: the first frame starts
// four threads and, on a busy machine, waits until each of them gets a processor. Qt 6.4 and 6.8
// take the global pool, which is held here to one thread; 6.11 has a pool of its own for
// painting, which QT_NO_GUI_THREADPOOL turns off, and then it paints on the calling thread.
// A value the user set is left as it is. Call before anything paints.
// Shown by Painting.TheFirstFramesStartNoThreadsBeyondOne (uitests).
// Retired by a Qt that keeps small paints on the thread that paints.
void PaintOnOneThread();

} // namespace qtworkarounds
