#pragma once
// The main window's side of the mobiles window and of the AGW engine client:
// the "Mobiles scan" command, the document it follows, the map click that
// selects a mobile, and the client's installation and release.
class TfrmMain;
class TWayPoint;

// Gives mnuAPRS its command; installs the AGW client as the position senders'
// unproto link; the client is deleted with the main window.
void ConnectMobilesCommand(TfrmMain& main);
// Opens the window on the document (made on first use).
void ShowMobilesWindow(TfrmMain& main);
// The document was replaced or emptied: the window's list is emptied.
void MobilesFollowDocument(TfrmMain& main);
// A mobile clicked on the map becomes the window's selection.
void MobilesWindowSelect(TfrmMain& main, int index);
// The mobile selected in the window while it is shown; null otherwise.
const TWayPoint* ShownSelectedMobile(TfrmMain& main);
