#include "tools/sampleserver/SampleApp.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleEvents.h"
#include "tools/sampleserver/SampleFilters.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SamplePublishedCourses.h"
#include "tools/sampleserver/SampleRegistration.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleShows.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

namespace sampleserver {

void installSampleApp(SampleServer& server, bool printCodes)
{
    const auto codes = SampleCodes::install(server, printCodes);
    installSampleAccounts(server);
    // The wallet empties the catalogues: the courses and activities sold go in after it.
    installSampleWallet(server, codes);
    installSampleVideoCourses(server);
    installSamplePublishedCourses(server);
    installSampleCourseLists(server);
    installSampleFilters(server);
    installSampleOfflineCourses(server);
    installSampleShows(server);
    installSampleOfflinePublished(server);
    installSampleAppointments(server);
    installSampleCoaches(server);
    installSampleEvents(server);
    installSampleActivities(server);
    SampleRegistration::install(server, codes);
}

} // namespace sampleserver
