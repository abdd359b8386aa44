#pragma once

class MainWindow;

// Without a speech engine the controls that need one go: EngineList and the
// four speech buttons are hidden, the "&Синтезатор" menu and the MediaBar's
// menu item are deleted, and the context menu loses its reading items.
void RemoveSpeechControls(MainWindow &window);
