// The accessible face of a label: its role and name for readers, and a press for the clickable.
#include "TLabelAccessible.h"

#include "TEdit.h"
#include "TEditAccessible.h"
#include "TForm.h"
#include "TFormAccessible.h"
#include "TLabel.h"

TLabelAccessible::TLabelAccessible(TLabel* label) : QAccessibleWidget(label) {}

TLabel* TLabelAccessible::label() const {
    return static_cast<TLabel*>(widget());
}

QAccessible::Role TLabelAccessible::role() const {
    return label()->accessibleRole();
}

QAccessible::State TLabelAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (!TFormAccessible::seen(label()))
        state.invisible = true;
    return state;
}

QString TLabelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // Decoration repeats what another control says.
        if (label()->accessibleRole() == QAccessible::NoRole)
            return {};
        const QString name = label()->accessibleName();
        return name.isEmpty() ? label()->caption().trimmed() : name;
    }
    return QAccessibleWidget::text(t);
}

QRect TLabelAccessible::rect() const {
    QRect box = QAccessibleWidget::rect();
    for (const TLabel* part : label()->spokenFor()) {
        if (part->isVisible())
            box |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    }
    return box;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TLabelAccessible::relations(QAccessible::Relation match) const {
    auto result = QAccessibleWidget::relations(match);
    if (!(match & QAccessible::Labelled) || !label()->parentWidget())
        return result;
    for (QObject* sibling : label()->parentWidget()->children()) {
        auto* edit = dynamic_cast<TEdit*>(sibling);
        if (edit && edit->label() == label()) {
            if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit))
                result.append({field, QAccessible::Labelled});
        }
    }
    return result;
}

QStringList TLabelAccessible::actionNames() const {
    if (label()->onClick)
        return {pressAction()};
    return {};
}

void TLabelAccessible::doAction(const QString& action) {
    if (action == pressAction())
        label()->press();
}

void TLabelAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (className == QLatin1String("TLabel"))
                    return new TLabelAccessible(static_cast<TLabel*>(object));
                // The game's window is asked for as a TForm, the class it derives from.
                if (className == QLatin1String("TForm"))
                    return new TFormAccessible(static_cast<TForm*>(object));
                // The entry field has no meta-object of its own and is asked for by its Qt base
                // class.
                if (className == QLatin1String("QLineEdit")) {
                    if (auto* edit = dynamic_cast<TEdit*>(object))
                        return new TEditAccessible(edit);
                }
                return nullptr;
            });
        return true;
    }();
    (void)installed;
}
