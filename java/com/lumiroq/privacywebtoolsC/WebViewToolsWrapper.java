package com.lumiroq.privacywebtoolsC;

import com.tessary.testing.Recorder;

/** Test double of the privacy web view: two recorded calls, three native reports. */
public final class WebViewToolsWrapper {
  private WebViewToolsWrapper() {}

  public static void openPrivacyWeb(String a, String consent, String b, String pageUrl) {
    Recorder.record("openPrivacyWeb", a, consent, b, pageUrl);
  }

  public static void closeHtml() { Recorder.record("closeHtml"); }

  public static native void openWebState(String text);
  public static native void deletePlayerData(String text);
  public static native void openEmail(String text);
}
