// The accessible face of a label: its role and name for readers, and a press for the clickable.
#include "TLabelAccessible.h"

#include "TApplication.h"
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
    if (!TFormAccessible::Seen(label()))
        state.invisible = true;
    return state;
}

QString TLabelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // Decoration repeats what another control says.
        if (label()->accessibleRole() == QAccessible::NoRole)
            return {};
        const QString name = label()->accessibleName();
        return name.isEmpty() ? label()->Caption().trimmed() : name;
    }
    return QAccessibleWidget::text(t);
}

QStringList TLabelAccessible::actionNames() const {
    if (label()->OnClick)
        return {pressAction()};
    return {};
}

void TLabelAccessible::doAction(const QString& action) {
    // A press from assistive technology is the click a pointer would make.
    if (action == pressAction() && label()->isVisible())
        TApplication::Fire(label()->OnClick, label());
}

void TLabelAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (className == QLatin1String("TLabel"))
                    return new TLabelAccessible(static_cast<TLabel*>(object));
                // The window's class has no meta-object of its own, so Qt asks for it as a
                // QWidget.
                if (className == QLatin1String("QWidget")) {
                    if (auto* form = dynamic_cast<TForm*>(object))
                        return new TFormAccessible(form);
                }
                return nullptr;
            });
        return true;
    }();
    (void)installed;
}
