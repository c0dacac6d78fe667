#include "screens/VLConfiguration.h"

namespace velmira {

// The publisher's settings. These are placeholders of the right form; a release build sets the
// real ones with compile definitions, e.g. -DVELMIRA_SUPPORT_MAIL='"help@publisher.example"'.
#ifndef VELMIRA_SUPPORT_MAIL
#define VELMIRA_SUPPORT_MAIL "support@example.com"
#endif
#ifndef VELMIRA_DEVELOPER_PAGE
#define VELMIRA_DEVELOPER_PAGE "https://apps.apple.com/developer/id0000000000"
#endif
#ifndef VELMIRA_PRIVACY_HOST
#define VELMIRA_PRIVACY_HOST "https://example.com"
#endif
#ifndef VELMIRA_MESSAGING_LINK
#define VELMIRA_MESSAGING_LINK "line://ti/p/@example"
#endif
#ifndef VELMIRA_APP_OPEN_AD_UNIT
#define VELMIRA_APP_OPEN_AD_UNIT "ca-app-pub-0000000000000000/0000000000"
#endif

VLConfiguration& VLConfiguration::shared() {
    static VLConfiguration* configuration = new VLConfiguration; // never replaced, lives for the run
    return *configuration;
}

VLConfiguration::VLConfiguration()
    : STR_MAILADDRESS(VELMIRA_SUPPORT_MAIL), URL_AppStore(VELMIRA_DEVELOPER_PAGE),
      URL_PRIVACYPOLICY_JP(VELMIRA_PRIVACY_HOST "/privacy.html"),
      URL_PRIVACYPOLICY_EN(VELMIRA_PRIVACY_HOST "/privacy_en.html"), URL_LINEMESSAGE(VELMIRA_MESSAGING_LINK),
      ADMOB_OPENAD_ID(VELMIRA_APP_OPEN_AD_UNIT) {}

} // namespace velmira
