// What assistive technology sees of the window: a frame holding the controls a player can see.
#pragma once

#include <QAccessibleWidget>

class TForm;

class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm* form);

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // Whether a player looking at the window sees the control: it is visible, the picture it
    // stands for (if any) shows, no opaque picture stacked above it covers it wholly, and a
    // pressable one takes the pointer at its middle.
    static bool seen(const QWidget* control);

private:
    // The controls that have something to say and are seen, from the top of the stack down: a
    // reader that looks for the control at a point takes the first whose box holds it, which is
    // then the one a pointer there reaches. Pictures speak through the targets above them, and
    // decoration says nothing.
    QList<QWidget*> nodes() const;
};
