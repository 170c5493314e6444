'''A GeoClue2 stand-in for python3-dbusmock: a manager that hands out one
client; the client's Start reports one location, or is refused when the
parameter "deny" is true.'''

import dbus

BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
SYSTEM_BUS = True

CLIENT = '/org/freedesktop/GeoClue2/Client/1'
CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'
LOCATION = '/org/freedesktop/GeoClue2/Location/1'
LOCATION_IFACE = 'org.freedesktop.GeoClue2.Location'


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [('GetClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT}")')])
    if parameters.get('deny', False):
        start = ("raise dbus.exceptions.DBusException('not allowed', "
                 "name='org.freedesktop.DBus.Error.AccessDenied')")
    else:
        start = (f"self.Set('{CLIENT_IFACE}', 'Location', dbus.ObjectPath('{LOCATION}'))\n"
                 f"self.EmitSignal('{CLIENT_IFACE}', 'LocationUpdated', 'oo', "
                 f"[dbus.ObjectPath('/'), dbus.ObjectPath('{LOCATION}')])")
    mock.AddObject(CLIENT, CLIENT_IFACE,
                   {'DesktopId': '', 'RequestedAccuracyLevel': dbus.UInt32(0),
                    'Location': dbus.ObjectPath('/'), 'Active': False,
                    'DistanceThreshold': dbus.UInt32(0), 'TimeThreshold': dbus.UInt32(0)},
                   [('Start', '', '', start), ('Stop', '', '', '')])
    mock.AddObject(LOCATION, LOCATION_IFACE,
                   {'Latitude': dbus.Double(parameters.get('latitude', 38.42)),
                    'Longitude': dbus.Double(parameters.get('longitude', 27.14)),
                    'Accuracy': dbus.Double(5000.0), 'Altitude': dbus.Double(-1.7976931348623157e308),
                    'Speed': dbus.Double(-1.0), 'Heading': dbus.Double(-1.0), 'Description': ''},
                   [])
