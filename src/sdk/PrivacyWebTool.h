#pragma once

// The privacy web view of the app's Java part: two calls into Java and three
// reports back, each with its handler slot (null until set; a report through a
// null slot is ignored). A text handed to a handler is UTF-8, valid only during
// the call. Main thread only.

using WebToolTextCallBack = void (*)(const char* text);

extern WebToolTextCallBack openWebStateCallBack;
extern WebToolTextCallBack deletePlayerDataCallBack;
extern WebToolTextCallBack openEmailCallBack;

void setOpenWebStateCallBack(WebToolTextCallBack handler);
void setDeletePlayerDataCallBack(WebToolTextCallBack handler);
void setOpenEmailCallBack(WebToolTextCallBack handler);

// Opens the web view; nothing happens when the Java method is missing.
void openPrivacyWeb(const char* a, const char* consent, const char* b, const char* pageUrl);
// Closes the web view.
void closeHtml();
