#!/usr/bin/env python3
"""A one-connection HTTPS server on 127.0.0.1 with a self-signed certificate.

Prints its port, takes one connection, then prints how the handshake went:
"served" when the client accepted the certificate, else "handshake failed: ...".
Gives up after ten seconds without a client.
"""
import socket
import ssl
import sys


def main():
    certificate, key = sys.argv[1], sys.argv[2]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    with socket.create_server(("127.0.0.1", 0)) as listener:
        listener.settimeout(10)
        print(listener.getsockname()[1], flush=True)
        connection, _ = listener.accept()
        connection.settimeout(10)
        try:
            with context.wrap_socket(connection, server_side=True) as tls:
                tls.recv(65536)
                tls.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nserved")
            print("served", flush=True)
        except (ssl.SSLError, OSError) as error:
            print(f"handshake failed: {error}", flush=True)


main()
