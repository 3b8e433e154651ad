package com.tessary.testing;

import com.vexa.sdk.base.QZSDKCallback;

/** Makes a double answer a call the way the real SDK does: through a native report. */
public final class Reactions {
  private Reactions() {}

  public static void finishRewardOn(String method, String text) {
    Recorder.react(method, () -> QZSDKCallback.nativeFinishReward(text));
  }

  public static void notFinishRewardOn(String method, String text) {
    Recorder.react(method, () -> QZSDKCallback.nativeNotFinishReward(text));
  }

  public static void purchaseOn(String method, String productId, String success) {
    boolean ok = Boolean.parseBoolean(success);
    Recorder.react(method, () -> QZSDKCallback.nativePurchaseID(productId, ok, false));
  }

  public static void priceOn(String method, String productId, String a, String b) {
    Recorder.react(method, () -> QZSDKCallback.nativeGetProductPrice(productId, a, b, true));
  }
}
