#include "shell/MainWindowProc.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/DisplayFont.h"
#include "encodings/FontDialog.h"
#include "encodings/SetEncoding.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "speech/EngineList.h"
#include "speech/VoiceControls.h"

void MainWindowProc(int command)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    EditorControl *editor = AppState.EditorWindow;
    switch (command) {
    case 1:   // Cut: Copy, then Delete, also when the copy put nothing on the clipboard
        MainWindowProc(2);
        MainWindowProc(6);
        break;
    case 2:
        if (editor)
            editor->Copy();
        break;
    case 3:
        if (editor)
            editor->Paste();
        break;
    case 6:
        if (editor)
            editor->Delete();
        break;
    case 51:
        if (editor)
            editor->SelectAll();
        break;
    case 7:
        NewDocument();
        break;
    case 8:
        if (QuerySaveChanges())
            OpenDocument();
        break;
    case 9:
        if (AppState.CurrentFile == NonameFile)
            SaveDocumentAs();
        else
            SaveDocument();
        break;
    case 27:
        SaveDocumentAs();
        break;
    case 19:
    case 20:
    case 21:
        SetEncoding(Encoding(command - 19));
        break;
    case 23:
        ChooseBackgroundColor();
        break;
    case 29:
        ToggleWordWrap();
        break;
    case 56:
    case 57:
    case 58:
        ChooseDisplayFont(command);
        break;
    case 64:
        ChooseTextColor();
        break;
    case 30:   // "Выход": close as the user would, asking about the document
        w->close();
        break;
    case 100: case 101: case 102: case 103: case 104: case 105:   // voice slider steps
        StepVoiceSlider(command);
        break;
    case 106:   // Ctrl+Down: the engine list, opened
        OpenEngineList();
        break;
    default:
        break;
    }
}
