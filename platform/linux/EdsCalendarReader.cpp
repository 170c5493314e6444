/*
 * Collects event instances from evolution-data-server with libecal's synchronous calls, so read()
 * blocks its thread while they run. Each read lists the enabled calendars, connects those that
 * have no client yet, and lets libecal call instance() once per occurrence; instance() appends to
 * the result through a Collect passed as user data. The registry and the clients stay open between
 * reads, and clients of calendars no longer listed are released at the end of a read. The exported
 * function at the bottom creates the reader.
 */
#include "platform/linux/EdsCalendarReader.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <cmath>

// libecal's headers use GLib's names; keep Qt's keywords out of their way.
#undef signals
#include <libecal/libecal.h>
#define signals Q_SIGNALS

namespace zovaz {

namespace {

// The registry of sources and one client per enabled calendar, connected on
// first use and kept.
class Reader final : public EdsCalendarReader {
public:
    Reader() : cancel_(g_cancellable_new()) {}
    ~Reader() override {
        for (ECalClient* c : std::as_const(clients_))
            g_object_unref(c);
        if (registry_)
            g_object_unref(registry_);
        g_object_unref(cancel_);
    }
    // A GCancellable may be triggered from another thread while read() is blocked in a call that
    // was given it. It is not reset here, so later calls given it fail too.
    void cancel() override { g_cancellable_cancel(cancel_); }

    std::vector<CalendarEvent> read(double from, double to) override {
        std::vector<CalendarEvent> out;
        // A failed registry connection leaves the pointer null, so the next read tries again.
        if (!registry_) {
            registry_ = e_source_registry_new_sync(cancel_, nullptr);
            if (!registry_)
                return out;
        }
        ICalTimezone* local = localZone();
        GList* sources = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_CALENDAR);
        QSet<QString> present;
        for (GList* l = sources; l; l = l->next) {
            ESource* source = E_SOURCE(l->data);
            const QString uid = QString::fromUtf8(e_source_get_uid(source));
            // Noted before connecting, for every listed calendar: the sweep after the loop
            // releases each client whose uid is not in this set.
            present.insert(uid);
            ECalClient* client = clients_.value(uid);
            if (!client) {
                EClient* c = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 5, cancel_, nullptr);
                if (!c)
                    continue; // tried again on the next read
                client = E_CAL_CLIENT(c);
                if (local)
                    e_cal_client_set_default_timezone(client, local);
                clients_.insert(uid, client);
            }
            Collect collect{&out, from, to, local};
            // The bounds are widened to whole seconds so that no start is cut off: 100.5 to 200.2
            // asks for 100 to 201, and instance() then compares with the exact values. The
            // callback runs within this call, which is why it can be given pointers to locals.
            e_cal_client_generate_instances_sync(client, time_t(std::floor(from)), time_t(std::ceil(to)), cancel_, &Reader::instance,
                                                 &collect);
        }
        g_list_free_full(sources, g_object_unref);
        // Calendars that went away.
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (present.contains(it.key())) {
                ++it;
                continue;
            }
            // The hash holds one reference per client, so it is dropped before the entry goes.
            g_object_unref(it.value());
            it = clients_.erase(it);
        }
        return out;
    }

private:
    struct Collect {
        std::vector<CalendarEvent>* out;
        double from, to;
        ICalTimezone* local;
    };

    // Falls back to UTC when the system zone has no id or libical does not know it. Built-in zones
    // belong to libical and are not released here.
    static ICalTimezone* localZone() {
        const QByteArray id = QTimeZone::systemTimeZoneId();
        ICalTimezone* zone = id.isEmpty() ? nullptr : i_cal_timezone_get_builtin_timezone(id.constData());
        return zone ? zone : i_cal_timezone_get_utc_timezone();
    }

    // One instance of an event (a recurring event gives one per occurrence).
    static gboolean instance(ICalComponent* comp, ICalTime* start, ICalTime*, gpointer data, GCancellable*, GError**) {
        auto* c = static_cast<Collect*>(data);
        CalendarEvent e;
        e.allDay = i_cal_time_is_date(start);
        // A start without a zone is either marked as UTC or floating. A floating one is taken as
        // local time: 09:00 in a zone two hours ahead of UTC becomes 07:00 UTC.
        ICalTimezone* zone = i_cal_time_get_timezone(start);
        if (!zone)
            zone = i_cal_time_is_utc(start) ? i_cal_timezone_get_utc_timezone() : c->local;
        e.start = double(i_cal_time_as_timet_with_zone(start, zone));
        // The service gives every event overlapping the range; only those starting in it count.
        if (e.start < c->from || e.start > c->to)
            return TRUE;
        e.id = QString::fromUtf8(i_cal_component_get_uid(comp));
        e.title = QString::fromUtf8(i_cal_component_get_summary(comp));
        c->out->push_back(std::move(e));
        // TRUE asks for the next instance; FALSE would end the enumeration of this calendar.
        return TRUE;
    }

    GCancellable* cancel_;
    ESourceRegistry* registry_ = nullptr;
    QHash<QString, ECalClient*> clients_;
};

} // namespace

} // namespace zovaz

// C linkage keeps the symbol name unmangled, so it can be looked up by the string in the header.
extern "C" Q_DECL_EXPORT zovaz::EdsCalendarReader* zovaz_make_eds_calendar_reader() { return new zovaz::Reader; }
