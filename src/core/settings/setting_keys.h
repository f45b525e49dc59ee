#pragma once

#include <QString>

// Every key of the settings store, spelled once. The preferences themselves are read and
// written through the typed settings of TovikSettings; the other keys belong to the parts
// of the program named beside them, which read and write the store directly.
namespace tovik::SettingKeys {

// --- The preferences (TovikSettings) ------------------------------------------------
inline const QString triggerKey = QStringLiteral("triggerKey");
inline const QString readKeyDevices = QStringLiteral("readKeyDevices");
inline const QString micPreference = QStringLiteral("micPreference");
inline const QString micDeviceUID = QStringLiteral("micDeviceUID");
inline const QString soundsEnabled = QStringLiteral("soundsEnabled");
inline const QString soundFamily = QStringLiteral("soundFamily");
inline const QString pillFinish = QStringLiteral("pillFinish");
inline const QString pillInk = QStringLiteral("pillInk");
inline const QString pillIntro = QStringLiteral("pillIntro");
inline const QString pillWait = QStringLiteral("pillWait");
inline const QString celebrationsEnabled = QStringLiteral("celebrationsEnabled");
inline const QString sealMoments = QStringLiteral("sealMoments");
inline const QString sealMomentSound = QStringLiteral("sealMomentSound");
inline const QString celebrationLedger = QStringLiteral("celebrationLedger");
inline const QString sttProvider = QStringLiteral("sttProvider");
inline const QString cleanupProvider = QStringLiteral("cleanupProvider");
inline const QString localLanguage = QStringLiteral("localLanguage");
// The on-device engine's checkpoint (a hub repository id) and a folder the user chose for it.
inline const QString onDeviceModel = QStringLiteral("onDeviceModel");
inline const QString onDeviceModelFolder = QStringLiteral("onDeviceModelFolder");
inline const QString dictionary = QStringLiteral("dictionary");
inline const QString dictionarySuggestionsPutOff = QStringLiteral("dictionarySuggestionsPutOff");
inline const QString cleanupCapOn = QStringLiteral("cleanupCapOn");
inline const QString evalCaptureEnabled = QStringLiteral("evalCaptureEnabled");
inline const QString historyDays = QStringLiteral("historyDays");
inline const QString snippets = QStringLiteral("snippets");
inline const QString keepAudio = QStringLiteral("keepAudio");
inline const QString commandModeEnabled = QStringLiteral("commandModeEnabled");
inline const QString contextAwareness = QStringLiteral("contextAwareness");
inline const QString noticeCorrections = QStringLiteral("noticeCorrections");
// Text rules: the user's fix rules and the words learned from corrections.
inline const QString fixRules = QStringLiteral("fixRules");
inline const QString dictionaryLearned = QStringLiteral("dictionaryLearned");
// Product data: the data-sharing mode and this installation's identifier.
inline const QString productDataMode = QStringLiteral("productDataMode");
inline const QString productInstallID = QStringLiteral("productInstallID");

// Older forms, read by the migrations only.
inline const QString pillStart = QStringLiteral("pillStart");
inline const QString pillStyle = QStringLiteral("pillStyle");
inline const QString profileSeenEdition = QStringLiteral("profile.seenEdition");
inline const QString profileScheduleVersion = QStringLiteral("profile.scheduleVersion");

// --- Service addresses, so that development and tests can use local servers -----------
inline const QString deepgramHost = QStringLiteral("deepgramHost");
inline const QString assemblyAIBaseURL = QStringLiteral("assemblyAIBaseURL");
inline const QString assemblyAIStreamingBaseURL = QStringLiteral("assemblyAIStreamingBaseURL");
inline const QString elevenLabsBaseURL = QStringLiteral("elevenLabsBaseURL");
inline const QString elevenLabsRealtimeBaseURL = QStringLiteral("elevenLabsRealtimeBaseURL");
inline const QString openAIBaseURL = QStringLiteral("openAIBaseURL");
inline const QString openAIRealtimeBaseURL = QStringLiteral("openAIRealtimeBaseURL");
// The cleanup models' hosts (a key of its own, apart from the speech engines').
inline const QString openaiCleanupBaseURL = QStringLiteral("openaiBaseURL");
inline const QString anthropicBaseURL = QStringLiteral("anthropicBaseURL");
inline const QString backendBaseURL = QStringLiteral("backendBaseURL");

// --- Kept by other parts of the program -----------------------------------------------
// The latency book's recent timelines.
inline const QString latencyRecent = QStringLiteral("latency.recent");
// The voice statistics of older dictations have been filled once.
inline const QString voiceBackfill = QStringLiteral("voiceBackfillV1");
// The sound cues' other set.
inline const QString useOtherAppSounds = QStringLiteral("useOtherAppSounds");
// Command mode: its first-use note, and the "sounded like a command" hint's count and time.
inline const QString commandFirstUseShown = QStringLiteral("commandFirstUseShown");
// Command mode's own settings: reading the front window, the writing preferences, the saved
// commands, and where the answer card sits with its dragged positions per screen.
inline const QString commandReadScreen = QStringLiteral("commandReadScreen");
inline const QString commandPersonalization = QStringLiteral("commandPersonalization");
inline const QString savedCommands = QStringLiteral("savedCommands");
inline const QString commandAnswerSpot = QStringLiteral("commandAnswerSpot");
inline const QString commandAnswerPanelInsets = QStringLiteral("commandAnswerPanelInsets");
inline const QString soundedLikeCommandShown = QStringLiteral("soundedLikeCommandShown");
inline const QString soundedLikeCommandLast = QStringLiteral("soundedLikeCommandLast");
// The slow-Bluetooth-microphone notice, shown at most once a day.
inline const QString noticeBluetoothSlow = QStringLiteral("noticeBluetoothSlow");
// The talker profile the user has seen (the data export reports it).
inline const QString revealedProfile = QStringLiteral("revealedProfile");
// The main window: the setup checklist hidden and its dismissed tasks, the word count at
// the last milestone check, and a development override of the profile's unlock.
inline const QString setupDismissed = QStringLiteral("setupDismissed");
inline const QString setupDismissedTasks = QStringLiteral("setupDismissedTasks");
inline const QString milestoneWordsSeen = QStringLiteral("milestoneWordsSeen");
inline const QString debugUnlockWords = QStringLiteral("debugUnlockWords");
// The dictation styles: "style.tone." and a context's raw value; the cleanup level.
inline const QString styleTonePrefix = QStringLiteral("style.tone.");
inline const QString styleCleanup = QStringLiteral("style.cleanup");

} // namespace tovik::SettingKeys
