#include "reading/EngineList.h"
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "reading/EngineSelection.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Qt reports neither the closing of the drop-down nor a cancelled choice, so
// the popup's hiding is watched: a choice (activated) arrives right after it;
// when none came, the drop-down was cancelled.
class PopupWatch : public QObject {
public:
    PopupWatch(QComboBox *list, EngineList &owner) : QObject(list), owner_(owner)
    {
        QObject::connect(list, &QComboBox::activated, this, [this](int) {
            chosen_ = true;
            owner_.SelEndOk();
        });
        list->view()->installEventFilter(this);
        if (list->view()->parentWidget())
            list->view()->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            chosen_ = false;
            open_ = true;
        } else if (event->type() == QEvent::Hide && open_) {
            open_ = false;
            QTimer::singleShot(0, this, [this] {
                if (!chosen_)
                    owner_.SelEndCancel();
                owner_.CloseUp();
            });
        }
        return false;
    }

private:
    EngineList &owner_;
    bool chosen_ = false;
    bool open_ = false;
};

} // namespace

EngineList::EngineList(QComboBox &list, EngineSelection &engines, UiHost &host)
    : list_(list), engines_(engines), host_(host)
{
    new PopupWatch(&list_, *this);
}

void EngineList::CloseUp()
{
    host_.FocusEditor();
}

void EngineList::SelEndOk()
{
    QComboBox *list = &list_;
    Send(Command::StopReading);
    Set<Setting::TTSEngine>(std::uint32_t(list->currentIndex()));
    list->hidePopup();
    // The mode in use stays when the chosen one cannot speak; the list and the
    // stored choice then show it again, so what is seen is what speaks.
    if (!engines_.ChangeEngineMode() && engines_.ModeIndexInUse() >= 0) {
        list->setCurrentIndex(engines_.ModeIndexInUse());
        Set<Setting::TTSEngine>(std::uint32_t(engines_.ModeIndexInUse()));
    }
    engines_.KeepChosenVoice();
}

void EngineList::SelEndCancel()
{
    const int stored = int(Get<Setting::TTSEngine>());
    list_.setCurrentIndex(stored < list_.count() ? stored : -1);
}

void EngineList::Open()
{
    if (!AppState.SpeechAvailable)
        return;
    list_.setFocus();
    list_.showPopup();
}
