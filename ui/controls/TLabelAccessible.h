// What assistive technology sees of a label: its role, its name, and a press for the clickable.
#pragma once

#include <QAccessibleWidget>

class TLabel;

class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel* label);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // Makes labels, the entry field and their window known to the accessibility framework;
    // safe to call more than once.
    static void install();

private:
    TLabel* label() const;
};
