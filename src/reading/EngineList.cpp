#include "reading/EngineList.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "reading/EngineSelection.h"
#include "reading/StoredVoice.h"
#include "speech/SpeechObjects.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

QWidget *Editor()
{
    TMainWindow *w = AppState.MainWindow;
    if (!w || !w->centralWidget())
        return nullptr;
    QWidget *c = w->centralWidget();
    return c->focusProxy() ? c->focusProxy() : c;
}

// Qt reports neither the closing of the drop-down nor a cancelled choice, so
// the popup's hiding is watched: a choice (activated) arrives right after it;
// when none came, the drop-down was cancelled.
class PopupWatch : public QObject {
public:
    explicit PopupWatch(QComboBox *list) : QObject(list), list_(list)
    {
        QObject::connect(list, &QComboBox::activated, this, [this](int) {
            chosen_ = true;
            EngineListSelEndOk();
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
                    EngineListSelEndCancel();
                EngineListCloseUp();
            });
        }
        return false;
    }

private:
    QComboBox *list_;
    bool chosen_ = false;
    bool open_ = false;
};

} // namespace

void ConnectEngineList(QComboBox *list)
{
    if (list)
        new PopupWatch(list);
}

void EngineListCloseUp()
{
    if (QWidget *e = Editor())
        e->setFocus();
}

void EngineListSelEndOk()
{
    QComboBox *list = AppState.EngineListWindow;
    if (!list)
        return;
    MainWindowProc(18);   // stop reading
    WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(list->currentIndex()));
    list->hidePopup();
    if (QWidget *e = Editor())
        e->repaint();
    // The mode in use stays when the chosen one cannot speak; the list and the
    // stored choice then show it again, so what is seen is what speaks.
    if (!ChangeEngineMode() && ModeIndexInUse() >= 0) {
        list->setCurrentIndex(ModeIndexInUse());
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(ModeIndexInUse()));
    }
    // The voice itself is kept too: the indexes move when the system's voices change.
    if (SpeechObjects.SelectedMode)
        StoreVoice(*SpeechObjects.SelectedMode);
}

void EngineListSelEndCancel()
{
    QComboBox *list = AppState.EngineListWindow;
    if (!list)
        return;
    const int stored = int(ReadCatalogueDword("TTSEngine"));
    list->setCurrentIndex(stored < list->count() ? stored : -1);
}

void OpenEngineList()
{
    if (!AppState.SpeechAvailable || !AppState.EngineListWindow)
        return;
    AppState.EngineListWindow->setFocus();
    AppState.EngineListWindow->showPopup();
}
