package com.palvetta.quillon;

/** Test double of the app's activity: only its two native methods. */
public final class AppActivity {
  private AppActivity() {}

  public static native void nativeHomeCallBack();
  public static native void nativeLauncherBugCallBack();
}
