// The main window in; the commands whose logic lives in the file and output layers connected to it out.
#pragma once

class CDiduVavuzDlg;

// Score files (open, save, save as, dropped files), project files and the error check. Each
// connection enables the command's menu item, key and button.
void ConnectFeatureCommands(CDiduVavuzDlg& window);
