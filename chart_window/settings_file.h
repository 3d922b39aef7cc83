#pragma once
// The settings file "farovane.ini": one value read or written per call, always from the
// file named by sIniFile at that moment.
#include "module1.h"
#include "profile.h"

#include <QString>

class SettingsFile {
  public:
    SettingsFile(platform::Profile& profile, Module1& state) : m_profile(profile), m_state(state) {}

    // Puts the value of sKey in sSection into sRet and returns its length; empty text and 0
    // when the file, section or key is missing, when sSection is empty, or on any failure.
    // With an empty sKey, sRet receives the section's key names, each followed by a NUL.
    int GetINIString(const QString& sSection, const QString& sKey, QString& sRet);

    // Stores sItem under sSection and sKey. Whether it worked is not reported.
    void SetINI(const QString& sSection, const QString& sKey, const QString& sItem);

  private:
    platform::Profile& m_profile;
    Module1& m_state;
};
