#pragma once

namespace sampleserver {

class SampleServer;

// Private appointments, from private/appointments.json: each coach's terms and the bookings
// users made with them (the coach has two: 王教练, coach 10005, and the person). By the token:
// - GET /wapi/private/Appointment: the user's terms ("oneToOne", "twoToTwo", "content",
//   "times"), empty terms for a user who has set none;
// - GET /wapi/private/updateAppointment (oneToOne, twoToTwo, content, times: a JSON list of
//   texts): the user's terms from then on;
// - GET /wapi/private/AppointmentList: the bookings made with the user, newest first, paged;
// - GET /wapi/private/addAppointment (userName, phone, time, userId: the coach): a booking with
//   that coach, carrying the booker's id, type and head picture.
// Installing starts them over.
void installSampleAppointments(SampleServer& server);

} // namespace sampleserver
