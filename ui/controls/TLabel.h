// A text control with a transparent background that reports clicks and the pointer over its box.
#pragma once

#include "TNotifyEvent.h"

#include <QAccessible>
#include <QColor>
#include <QWidget>

#include <initializer_list>
#include <vector>

class TLabel : public QWidget {
    // Its own class name lets the accessibility framework find TLabelAccessible for it.
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent);

    const QString& caption() const { return caption_; }
    void setCaption(const QString& text);

    void setTextFont(const QFont& font);
    void setColour(QColor colour);

    // An autosized label fits its box to the text and keeps its top-left corner; a hidden one
    // keeps its box until it is shown.
    void setAutoSize(bool on);
    void setWordWrap(bool on);
    void setCentred(bool on);
    // Blank rows above the text inside the box; an autosized label grows by them.
    void setTopInset(int pixels);
    // Blank columns before the text inside the box; an autosized label grows by them.
    void setLeftInset(int pixels);
    // Letters placed by their ink rather than by their advances: each a pixel of the window
    // after the one before, words further apart, on the screen's own pixels at any scale. A
    // word-wrapped label breaks its lines where they fit set at every scale a desktop offers, from
    // one device pixel per pixel to two, so that every scale shows the same lines.
    void setEvenSpacing(bool on);

    void setVisible(bool visible) override;

    // How assistive technology presents the label; its name is the accessible name if one is
    // set, the text otherwise.
    QAccessible::Role accessibleRole() const { return role_; }
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    // An announced label is a notification, read out the moment it appears: screen readers
    // speak a notification that comes into sight, where an alert's appearing goes unheard.
    void setAnnounced(bool on) {
        announced_ = on;
        role_ = on ? QAccessible::Notification : QAccessible::StaticText;
    }

    // Labels that together set one word speak as one: this label carries the word and its box
    // takes in theirs, and they say nothing themselves.
    void speakFor(std::initializer_list<TLabel*> parts);
    const QList<const TLabel*>& spokenFor() const { return spokenFor_; }

    // A press from assistive technology: the click a pointer would make at the label's middle,
    // once per press. The click comes once the press has returned.
    void press();
    // Whether a pointer at the label's middle reaches it, with no shown control stacked above
    // it there.
    bool takesPointerAtMiddle() const;

    // A target laid over a picture is seen, for assistive technology, only while the picture
    // shows; both belong to the same window.
    const QWidget* seenWith() const { return seenWith_; }
    void setSeenWith(const QWidget* picture) { seenWith_ = picture; }

    // The flags the text is laid out with, for anyone measuring it the same way.
    int textFlags() const;

    TNotifyEvent onClick;
    TNotifyEvent onMouseEnter;
    TNotifyEvent onMouseLeave;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void fitAndRepaint();
    void fit();
    void paintEvenly(QPainter& painter) const;
    // The caption's words in the lines an evenly spaced label breaks them into, room pixels wide.
    const std::vector<QStringList>& brokenLines(int room) const;
    // Whether a click is one more part of a press already made, and so does nothing.
    bool partOfLastPress(const QMouseEvent* release);

    QString caption_;
    QColor colour_ = Qt::black;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool centred_ = false;
    int topInset_ = 0;
    int leftInset_ = 0;
    bool evenSpacing_ = false;
    bool pressed_ = false;
    bool announced_ = false;
    bool fitted_ = true;
    QAccessible::Role role_ = QAccessible::StaticText;
    const QWidget* seenWith_ = nullptr;
    QList<const TLabel*> spokenFor_;
    mutable QString brokenFor_;
    mutable std::vector<QStringList> lines_;
};
