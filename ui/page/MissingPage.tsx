import { useEffect } from 'react';
import { navigate } from '../../core/prefs/routes';

/** A page address whose page is not here (purged, or from another device). */
export function MissingPage() {
  useEffect(() => {
    document.title = 'Tesk';
  }, []);
  return (
    <div className="page-width empty-view">
      <p className="empty-text">This page doesn't exist on this device.</p>
      <button type="button" className="btn" onClick={() => navigate('#/home')}>
        Go home
      </button>
    </div>
  );
}
